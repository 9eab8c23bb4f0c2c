// Runs the real demo program as a user would and collects what it left.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace test {

struct DemoRun {
  int exit_code = -1;
  std::string stderr_text;
};

// `arguments` and `environment` (e.g. "SDL_VIDEODRIVER=x11") are passed
// through a shell; tests pass only their own fixed words.
DemoRun run_demo(const std::string& arguments, const std::string& environment = "");

// A fresh, empty folder under the build's temporary area.
std::filesystem::path fresh_folder(const std::string& name);

std::vector<uint8_t> read_file(const std::filesystem::path& path);

struct Wav {
  int channels = 0;
  int rate = 0;
  int bits = 0;
  std::vector<int16_t> samples;  // interleaved
};
// Parses a canonical PCM WAV; fails the current test when it is not one.
Wav read_wav(const std::filesystem::path& path);

}  // namespace test
