/*
 * Runs the demo through the shell with stderr sent to a file in a fresh folder, then returns the
 * exit code and that text. The other helpers make such folders, read whole files and parse WAV
 * data, so a test can examine what a run wrote.
 */
#include "tests/support/run_demo.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace test {

DemoRun run_demo(const std::string& arguments, const std::string& environment) {
#ifdef DEMO_BINARY
  const std::string binary = DEMO_BINARY;
#else
  const std::string binary = "gf1torus";
#endif
  const std::filesystem::path err = fresh_folder("stderr") / "stderr.txt";
  // Only the paths are quoted; the shell splits the arguments into words.
  const std::string command = (environment.empty() ? "" : "env " + environment + " ") + "'" + binary + "' " + arguments +
                              " </dev/null >/dev/null 2>'" + err.string() + "'";
  const int status = std::system(command.c_str());
  DemoRun run;
  // Death by a signal becomes 128 plus its number, as shells report it: signal 11 gives 139.
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  const std::vector<uint8_t> text = read_file(err);
  run.stderr_text.assign(text.begin(), text.end());
  return run;
}

std::filesystem::path fresh_folder(const std::string& name) {
  const char* base = std::getenv("TMPDIR");
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // The process id and test name keep parallel test processes apart. The same name used twice in
  // one test gives the same folder, emptied again.
  std::filesystem::path dir = std::filesystem::path(base ? base : "/tmp") / "demo-tests" /
                              (name + "-" + std::to_string(::getpid()) + "-" + (info ? info->name() : "suite"));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

std::vector<uint8_t> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Wav read_wav(const std::filesystem::path& path) {
  Wav wav;
  const std::vector<uint8_t> b = read_file(path);
  // WAV numbers are little-endian: the bytes 44 AC 00 00 give 44100.
  auto u32 = [&](size_t at) { return static_cast<uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24); };
  auto u16 = [&](size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); };
  // 44 bytes is the smallest canonical file: 12 of RIFF header, 24 of format chunk and 8 of data
  // chunk header.
  if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
    ADD_FAILURE() << path << " is not a WAV file";
    return wav;
  }
  size_t at = 12;
  while (at + 8 <= b.size()) {
    const uint32_t size = u32(at + 4);
    if (std::memcmp(b.data() + at, "fmt ", 4) == 0) {
      wav.channels = u16(at + 10);
      wav.rate = static_cast<int>(u32(at + 12));
      wav.bits = u16(at + 22);
    } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
      // Takes no more than the bytes present, in whole 16-bit samples.
      const size_t count = std::min<size_t>(size, b.size() - at - 8) / 2;
      wav.samples.resize(count);
      std::memcpy(wav.samples.data(), b.data() + at + 8, count * 2);
    }
    // Chunks are padded to an even length, so one of 5 bytes moves on by 14: 8 of header, 5 of
    // data and 1 of padding.
    at += 8 + size + (size & 1);
  }
  return wav;
}

}  // namespace test
