// pad_module IN OUT BYTES: writes IN grown to exactly BYTES bytes. The growth
// is sample 31's data (a quiet triangle wave; the slot must be empty in IN),
// whose length word says so; an odd remainder is one byte after the samples,
// which a module's reader never reaches.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr size_t sample_header_bytes = 30;
constexpr size_t first_sample_header = 20;
constexpr size_t last_sample = 30;  // sample 31, counted from 0
constexpr size_t length_field = 22;  // in the sample header, big-endian words
constexpr size_t max_sample_words = 0xFFFF;

int fail(const std::string& message) {
  std::fprintf(stderr, "pad_module: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return fail("usage: pad_module IN OUT BYTES");
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) return fail(std::string("cannot read ") + argv[1]);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  char* end = nullptr;
  const unsigned long target = std::strtoul(argv[3], &end, 10);
  if (end == argv[3] || *end != 0 || target > 65535) return fail("BYTES must be a number up to 65535");
  const size_t header = first_sample_header + last_sample * sample_header_bytes;
  if (bytes.size() < 1084) return fail(std::string(argv[1]) + " is too short for a 31-sample module");
  if (bytes[header + length_field] != 0 || bytes[header + length_field + 1] != 0)
    return fail(std::string(argv[1]) + " uses sample 31 already");
  if (target < bytes.size() + 2) return fail("BYTES must exceed the module's size by 2 at least");

  const size_t words = (target - bytes.size()) / 2;
  if (words > max_sample_words) return fail("the padding does not fit one sample");
  bytes[header + length_field] = static_cast<uint8_t>(words >> 8);
  bytes[header + length_field + 1] = static_cast<uint8_t>(words);
  bytes[header + length_field + 3] = 0;  // volume 0: padding, never heard
  for (size_t i = 0; i < words * 2; ++i) {
    const int phase = static_cast<int>(i % 64);
    bytes.push_back(static_cast<uint8_t>(static_cast<int8_t>(phase < 32 ? phase - 16 : 47 - phase)));
  }
  if (bytes.size() < target) bytes.push_back(0);

  const std::string temporary = std::string(argv[2]) + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::remove(temporary.c_str());
      return fail(std::string("cannot write ") + argv[2]);
    }
  }
  if (std::rename(temporary.c_str(), argv[2]) != 0) {
    std::remove(temporary.c_str());
    return fail(std::string("cannot write ") + argv[2]);
  }
  return 0;
}
