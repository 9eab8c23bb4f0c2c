// Writes small modules from a few fields, in either layout, for the loader's
// tests. Pattern and sample bytes follow simple rules, so that a test can
// tell where every byte of the file ended up.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace test {

struct SampleSpec {
  uint16_t length_words = 0;
  uint8_t finetune = 0;
  uint8_t volume = 64;
  uint16_t loop_start = 0;   // in the file's unit: words (31 samples) or bytes (15)
  uint16_t loop_length = 1;  // one word: no loop
};

struct ModuleSpec {
  // One of the tags for the 31-sample layout; anything else (or nothing)
  // writes the 15-sample layout, with these bytes at offset 1080 all the same
  // (they are pattern data there).
  std::string tag = "M.K.";
  uint16_t channels = 4;  // how much pattern data to write
  uint8_t song_length = 1;
  uint8_t restart_pos = 0;
  std::array<uint8_t, 128> orders = {};
  std::vector<SampleSpec> samples;  // samples 1, 2, ...; the rest empty
  // Cut the file after this many bytes (0: the whole file).
  size_t truncate_to = 0;
};

inline bool is_tag_of_31_samples(const std::string& tag) {
  return tag == "M.K." || tag == "FLT4" || tag == "6CHN" || tag == "8CHN" || tag == "OCTA";
}

inline size_t header_bytes_of(const ModuleSpec& spec) { return is_tag_of_31_samples(spec.tag) ? 1084 : 600; }

inline size_t pattern_bytes_of(const ModuleSpec& spec) {
  uint8_t highest = 0;
  for (uint8_t order : spec.orders) highest = order > highest ? order : highest;
  return (static_cast<size_t>(highest) + 1) * 256 * spec.channels;
}

// Byte i of the pattern data, and byte i of sample s's data (s from 1).
inline uint8_t pattern_byte(size_t i) { return static_cast<uint8_t>(i * 7 + 3 + (i >> 8)); }
inline uint8_t sample_byte(int s, size_t i) { return static_cast<uint8_t>(s * 37 + i * 3 + (i >> 8)); }

inline void put_big_endian16(std::vector<uint8_t>& file, size_t offset, uint16_t value) {
  file[offset] = static_cast<uint8_t>(value >> 8);
  file[offset + 1] = static_cast<uint8_t>(value);
}

inline std::vector<uint8_t> build_module(const ModuleSpec& spec) {
  const bool long_layout = is_tag_of_31_samples(spec.tag);
  const size_t header = header_bytes_of(spec);
  const size_t slots = long_layout ? 31 : 15;
  const size_t order_offset = long_layout ? 952 : 472;

  std::vector<uint8_t> file(header, 0);
  const std::string title = "synthetic";
  for (size_t i = 0; i < title.size(); ++i) file[i] = static_cast<uint8_t>(title[i]);
  for (size_t s = 0; s < slots && s < spec.samples.size(); ++s) {
    const SampleSpec& sample = spec.samples[s];
    const size_t at = 20 + s * 30;
    file[at] = static_cast<uint8_t>('a' + s);  // a name
    put_big_endian16(file, at + 22, sample.length_words);
    file[at + 24] = sample.finetune;
    file[at + 25] = sample.volume;
    put_big_endian16(file, at + 26, sample.loop_start);
    put_big_endian16(file, at + 28, sample.loop_length);
  }
  for (size_t s = spec.samples.size(); s < slots; ++s) put_big_endian16(file, 20 + s * 30 + 28, 1);
  file[order_offset - 2] = spec.song_length;
  file[order_offset - 1] = spec.restart_pos;
  for (size_t i = 0; i < 128; ++i) file[order_offset + i] = spec.orders[i];
  if (long_layout)
    for (size_t i = 0; i < 4; ++i) file[1080 + i] = static_cast<uint8_t>(spec.tag[i]);

  const size_t patterns = pattern_bytes_of(spec);
  for (size_t i = 0; i < patterns; ++i) file.push_back(pattern_byte(i));
  if (!long_layout)
    for (size_t i = 0; i < 4 && i < spec.tag.size(); ++i) file[1080 + i] = static_cast<uint8_t>(spec.tag[i]);

  for (size_t s = 0; s < slots && s < spec.samples.size(); ++s)
    for (size_t i = 0; i < static_cast<size_t>(spec.samples[s].length_words) * 2; ++i)
      file.push_back(sample_byte(static_cast<int>(s + 1), i));

  if (spec.truncate_to != 0 && spec.truncate_to < file.size()) file.resize(spec.truncate_to);
  return file;
}

}  // namespace test
