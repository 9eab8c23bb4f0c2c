// Decodes a PNG into 8-bit RGB, whatever its colour type, for tests that look
// at captured frames.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace test {

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // width * height * 3
  bool operator==(const Picture&) const = default;
};

// Fails the current test (and returns an empty picture) when it cannot.
Picture read_png(const std::filesystem::path& path);

// The palette indices of an 8-bit palette PNG, row by row, as they are in
// the file; fails the current test (and returns nothing) for any other PNG.
std::vector<uint8_t> read_png_indices(const std::filesystem::path& path, int& width, int& height);

}  // namespace test
