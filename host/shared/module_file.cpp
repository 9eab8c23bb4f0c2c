/*
 * Loads a music module into memory and decides whether the player can play it, giving any refusal
 * as a short phrase for the user. read_module_file does the disk work under a size bound, then
 * passes the bytes to module_refusal, which tests size, foreign signatures, tag, header length,
 * plausibility and total length in turn. That order matters: the helpers index the header
 * unchecked and rely on the length tests before them. An empty reason means the bytes passed.
 */
#include "host/shared/module_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "module/module_format.h"

namespace host {

namespace {

constexpr size_t largest_image_bytes = 65535;  // ModuleImage's image_size is 16-bit
// Bounds two things: a song length may equal it, while a pattern number must stay below it
// (0..127).
constexpr uint8_t most_orders = 128;
constexpr uint8_t loudest_sample = 64;
constexpr uint8_t title_bytes = 20;

// The size is tested first, so a file too short to hold the text at `offset` is a mismatch and is
// not read past its end.
bool holds_at(const std::vector<uint8_t>& bytes, size_t offset, const char* text) {
  const size_t n = std::strlen(text);
  return bytes.size() >= offset + n && std::memcmp(bytes.data() + offset, text, n) == 0;
}

uint16_t big_endian16(const uint8_t* field) { return static_cast<uint16_t>((field[0] << 8) | field[1]); }

// The other trackers' formats, by the signatures their files begin with.
const char* other_format(const std::vector<uint8_t>& bytes) {
  if (holds_at(bytes, 0, "Extended Module: ")) return "an XM module";
  if (holds_at(bytes, 44, "SCRM")) return "an S3M module";
  if (holds_at(bytes, 0, "IMPM")) return "an IT module";
  return nullptr;
}

// The channels a tag of the other trackers names ("10CH", "16CH", "9CHN"...),
// or 0 when it names none.
unsigned tag_channels(const uint8_t* tag) {
  // Reads four bytes at `tag` unchecked; the caller makes sure they exist.
  auto digit = [](uint8_t c) { return c >= '0' && c <= '9'; };
  if (digit(tag[0]) && tag[1] == 'C' && tag[2] == 'H' && tag[3] == 'N') return tag[0] - '0';
  // "16CH" gives 1 * 10 + 6 = 16.
  if (digit(tag[0]) && digit(tag[1]) && tag[2] == 'C' && (tag[3] == 'H' || tag[3] == 'N'))
    return (tag[0] - '0') * 10u + (tag[1] - '0');
  if (tag[0] == 'T' && tag[1] == 'D' && tag[2] == 'Z' && digit(tag[3])) return tag[3] - '0';
  return 0;
}

// What the loader will read: the header, the patterns up to the highest order
// entry and every sample's data.
struct Layout {
  // The defaults describe a file without a known tag: 15 samples, four channels.
  bool has_31_samples = false;
  uint16_t channels = 4;
};

// Needs the whole header of the given layout in `bytes`, since nothing here checks an index.
size_t bytes_needed(const std::vector<uint8_t>& bytes, const Layout& layout) {
  const size_t header = layout.has_31_samples ? module_header_bytes : old_module_header_bytes;
  const size_t orders = layout.has_31_samples ? order_offset_31_sample_layout : order_offset_15_sample_layout;
  uint8_t highest = 0;
  for (size_t i = 0; i < order_table_entries; ++i) highest = std::max(highest, bytes[orders + i]);
  // Patterns count from 0, so a highest order entry of 5 means six patterns are stored.
  size_t needed = header + (highest + 1u) * size_t{pattern_bytes_per_channel} * layout.channels;
  const unsigned samples = layout.has_31_samples ? samples_in_31_sample_layout : samples_in_15_sample_layout;
  // Sample lengths are stored in 16-bit words, hence the doubling: a length field of 400 takes 800
  // bytes.
  for (unsigned s = 0; s < samples; ++s)
    needed += 2u * big_endian16(&bytes[sample_header_offset + s * sample_header_bytes + sample_field::length]);
  return needed;
}

// Why a file without a known tag does not read as the 15-sample layout, or
// empty when it does.
std::string implausible_as_15_samples(const std::vector<uint8_t>& bytes) {
  // The song length sits two bytes before the order table.
  const uint8_t song_length = bytes[order_offset_15_sample_layout - 2];
  if (song_length == 0 || song_length > most_orders)
    return "song length " + std::to_string(song_length);
  // The whole table is tested, entries past the song length too, as bytes_needed also counts them.
  for (size_t i = 0; i < order_table_entries; ++i)
    if (bytes[order_offset_15_sample_layout + i] >= most_orders)
      return "order " + std::to_string(i) + " plays pattern " + std::to_string(bytes[order_offset_15_sample_layout + i]);
  for (unsigned s = 0; s < samples_in_15_sample_layout; ++s) {
    const uint8_t volume = bytes[sample_header_offset + s * sample_header_bytes + sample_field::volume];
    if (volume > loudest_sample) return "sample " + std::to_string(s + 1) + " has volume " + std::to_string(volume);
  }
  return {};
}

}  // namespace

// Unprintable bytes become '?' so the rest of the title keeps its shape. A title of nothing but
// spaces is trimmed to empty, and read_module_file then uses the file's name.
std::string module_title(const uint8_t* bytes, size_t size) {
  std::string title;
  for (size_t i = 0; i < title_bytes && i < size && bytes[i] != 0; ++i)
    title += (bytes[i] >= 0x20 && bytes[i] < 0x7F) ? static_cast<char>(bytes[i]) : '?';
  while (!title.empty() && title.back() == ' ') title.pop_back();
  while (!title.empty() && title.front() == ' ') title.erase(title.begin());
  return title;
}

std::string module_refusal(const std::vector<uint8_t>& bytes) {
  if (bytes.size() > largest_image_bytes)
    return std::to_string(bytes.size()) + " bytes, larger than the 65,535 bytes a module image holds (its size is a "
           "16-bit word)";
  if (const char* format = other_format(bytes)) return std::string(format) + ", not a module this player plays";
  Layout layout;
  // A shorter file cannot hold a tag but may still be a 15-sample module, so it goes on with the
  // default layout.
  if (bytes.size() >= module_header_bytes) {
    const uint8_t* tag = &bytes[tag_offset];
    for (const ModSignature& signature : mod_signatures)
      if (std::memcmp(tag, signature.tag, sizeof signature.tag) == 0) {
        layout.has_31_samples = true;
        layout.channels = signature.channel_count;
      }
    // A known signature wins over this reading. An unknown tag naming 8 channels or fewer is not
    // refused here; it has to pass as a 15-sample module below.
    if (const unsigned channels = tag_channels(tag); !layout.has_31_samples && channels > 8)
      return "a " + std::to_string(channels) + "-channel module, not a module this player plays (at most 8 channels)";
  }
  // Must come before the checks below, which read the header by fixed offsets. An empty file ends
  // here, 600 bytes short.
  if (bytes.size() < old_module_header_bytes)
    return "truncated: " + std::to_string(old_module_header_bytes - bytes.size()) +
           " bytes short of even the smallest module header (600 bytes)";
  if (!layout.has_31_samples) {
    if (const std::string why = implausible_as_15_samples(bytes); !why.empty())
      return "not a module: no tag of the 31-sample layout, and as a 15-sample module it makes no sense (" + why +
             ")";
  }
  // Only a shortage is refused; extra bytes after the last sample are accepted.
  if (const size_t needed = bytes_needed(bytes, layout); bytes.size() < needed)
    return "truncated: " + std::to_string(needed - bytes.size()) + " bytes short of what its header, patterns and "
           "samples need (" + std::to_string(needed) + " bytes)";
  return {};
}

std::optional<ModuleFile> read_module_file(const std::string& path, std::string& error) {
  std::error_code ec;
  // A failure of this test itself reads as "not a folder", and opening the file then reports the
  // real reason.
  if (std::filesystem::is_directory(path, ec)) {
    error = "cannot read " + path + ": it is a folder";
    return std::nullopt;
  }
  // Cleared so that an older failure's code cannot end up in the message; if the open sets none,
  // ENOENT stands in.
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path + ": " + std::strerror(errno ? errno : ENOENT);
    return std::nullopt;
  }
  // No more than one byte past what an image can hold: enough to refuse.
  ModuleFile file;
  file.bytes.resize(largest_image_bytes + 1);
  in.read(reinterpret_cast<char*>(file.bytes.data()), static_cast<std::streamsize>(file.bytes.size()));
  // Only bad() is an error: a file smaller than the buffer sets the end-of-file and fail bits in
  // normal use.
  if (in.bad()) {
    error = "cannot read " + path + ": " + std::strerror(errno ? errno : EIO);
    return std::nullopt;
  }
  file.bytes.resize(static_cast<size_t>(in.gcount()));
  if (file.bytes.size() > largest_image_bytes) {
    // At most 65,536 bytes were read, so the true size is asked of the file system for the
    // message, with the count read as fallback.
    const auto size = std::filesystem::file_size(path, ec);
    error = path + ": " + std::to_string(ec ? file.bytes.size() : size) +
            " bytes, larger than the 65,535 bytes a module image holds (its size is a 16-bit word)";
    return std::nullopt;
  }
  if (const std::string why = module_refusal(file.bytes); !why.empty()) {
    error = path + ": " + why;
    return std::nullopt;
  }
  file.title = module_title(file.bytes.data(), file.bytes.size());
  if (file.title.empty()) file.title = std::filesystem::path(path).filename().string();
  return file;
}

}  // namespace host
