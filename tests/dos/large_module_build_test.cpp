// A user's build of the DOS program carrying a module too large for a .COM
// (make dos CMAKE_FLAGS=-DCARRIED_MODULE=FILE): the program becomes
// GF1TORUS.EXE, its boot disk holds that file, and the disk runs it in QEMU
// to a key and exit code 0.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/dos/qemu_run.h"

namespace {

namespace fs = std::filesystem;

// The carried song with a quiet 31st sample of `extra` bytes after it.
void write_grown_song(const fs::path& file, size_t extra) {
  // The song is read whole and edited in memory. A module header is 1084 bytes (20 of title, 31
  // sample records of 30, 2, 128 and 4), so a file no longer than that holds no pattern or sample
  // data.
  std::ifstream in(fs::path(DEMO_SOURCE_DIR) / "data/song.mod", std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 1084u);
  constexpr size_t sample_31_length = 20 + 30 * 30 + 22;  // a big-endian word count
  ASSERT_EQ(bytes[sample_31_length], 0) << "the song uses sample 31";
  ASSERT_EQ(bytes[sample_31_length + 1], 0) << "the song uses sample 31";
  // The length field counts 16-bit words, high byte first: 28,000 extra bytes are 14,000 words,
  // 36B0h, stored as 36h then B0h. An odd `extra` loses its last byte, so header and data still
  // agree.
  const size_t words = extra / 2;
  bytes[sample_31_length] = static_cast<char>(words >> 8);
  bytes[sample_31_length + 1] = static_cast<char>(words & 0xFF);
  // A ramp from -16 to 15, repeated. Sample data lies in the file in sample order, so the 31st
  // sample's bytes go at the very end and nothing before them moves.
  for (size_t i = 0; i < words * 2; ++i) bytes.push_back(static_cast<char>(i % 32) - 16);
  std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Output and errors share one log, which the caller prints when the result is not 0.
int run(const std::string& command, const fs::path& log) {
  return std::system((command + " >" + log.string() + " 2>&1").c_str());
}

std::string read_text(const fs::path& file) {
  std::ifstream in(file);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(DosBuild, AModuleTooLargeForAComMakesAnExeThatItsBootDiskRuns) {
  // The process id keeps test processes running at the same time out of each other's build trees.
  const fs::path folder = fs::temp_directory_path() / ("demo-tests/dos-large-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path module = folder / "large.mod";
  write_grown_song(module, 28'000);
  ASSERT_GT(fs::file_size(module), 32'000u);

  const fs::path build = folder / "build";
  const std::string source = DEMO_SOURCE_DIR;
  ASSERT_EQ(run("'" CMAKE_PROGRAM "' -S '" + source + "' -B '" + build.string() +
                    "' -DCMAKE_TOOLCHAIN_FILE='" + source + "/cmake/dos_toolchain.cmake' -DCARRIED_MODULE='" +
                    module.string() + "'",
                folder / "configure.log"),
            0)
      << read_text(folder / "configure.log");
  ASSERT_EQ(run("'" CMAKE_PROGRAM "' --build '" + build.string() + "' -j4 --target dos_program", folder / "build.log"), 0)
      << read_text(folder / "build.log");
  EXPECT_NE(read_text(folder / "build.log").find("GF1TORUS.EXE"), std::string::npos) << "make dos names it";
  // A .COM beside the .EXE would mean the build had not switched format.
  EXPECT_FALSE(fs::exists(build / "GF1TORUS.COM"));
  ASSERT_TRUE(fs::exists(build / "GF1TORUS.EXE"));
  ASSERT_TRUE(fs::exists(build / "GF1TORUS.IMG"));

  dos_test::QemuOptions options;
  options.image = build / "GF1TORUS.IMG";
  options.gus_port = 0x210;
  options.keys = {"spc"};
  // BIOS ticks come about 18.2 times a second, so 36 of them are about two seconds.
  options.keys_after_ticks = 36;
  const dos_test::QemuRun qemu = dos_test::run_qemu(options, "large-module");
  const dos_test::RemovedIfPassed cleanup(qemu.folder);
  // A run that reported no `load` compares as an empty string, where `at` alone would throw and
  // lose the description.
  EXPECT_EQ(qemu.values.count("load") ? qemu.values.at("load") : "", "exe") << qemu.describe();
  ASSERT_TRUE(qemu.exit_code.has_value()) << qemu.describe();
  EXPECT_EQ(*qemu.exit_code, 0);
  // After a failure the logs and the build tree stay for inspection; a failed ASSERT returns
  // before this line and leaves them too.
  if (!HasFailure()) fs::remove_all(folder);
}

}  // namespace
