// `gf1torus MODULE`: a module file played in place of the carried one, as a build
// carrying it would play it; and the files the host refuses, each with its
// one line and exit code 1, before anything in the capture folder is touched.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/run_demo.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Binary mode keeps the bytes exactly as given. An existing file is replaced; the parent folder
// must already exist.
void write_file(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// Every file under `dir` with its bytes.
std::map<std::string, Bytes> contents(const fs::path& dir) {
  std::map<std::string, Bytes> files;
  // A missing folder gives the same empty map as an empty one, so a caller that needs files there
  // has to check the count itself.
  if (!fs::exists(dir)) return files;
  // Folders are listed too, with empty bytes, so a comparison also notices a folder that was added
  // or removed.
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    files[fs::relative(entry.path(), dir).string()] = entry.is_regular_file() ? test::read_file(entry.path()) : Bytes{};
  return files;
}

TEST(ModuleArgument, PlaysAsABuildCarryingTheModule) {
#ifndef CARRYING_DEMO_BINARY
  GTEST_SKIP() << "this configuration has no second build carrying the test module (DEMO_CARRIED_COMPARISON=OFF)";
#else
  const fs::path dir = test::fresh_folder("module-argument");
  // Shared by both runs, so they differ only in where the module comes from.
  const std::string options = " --seconds 2 --trace-ports ";
  const test::DemoRun given = test::run_demo("--capture " + quoted(dir / "given") + options + quoted(COMPARISON_MODULE));
  ASSERT_EQ(given.exit_code, 0) << given.stderr_text;
  const std::string carrying = std::string("'") + CARRYING_DEMO_BINARY + "' --capture " + quoted(dir / "carried") +
                               options + "2>/dev/null";
  ASSERT_EQ(std::system(carrying.c_str()), 0) << carrying;

  const auto from_argument = contents(dir / "given");
  const auto from_build = contents(dir / "carried");
  ASSERT_EQ(from_argument.size(), from_build.size());
  // 2 seconds at 70 frames each give the 140. The fixed count also keeps two empty captures from
  // passing as equal.
  ASSERT_EQ(from_argument.size(), 3u + 140u);  // frames/, audio.wav, ports.log and the frames
  for (const auto& [name, bytes] : from_build) {
    // Together with the equal sizes this makes the two sets of names identical; it also guards the
    // at() below, which throws on a missing name.
    ASSERT_TRUE(from_argument.count(name)) << name;
    EXPECT_TRUE(from_argument.at(name) == bytes) << name << " differs";
  }
  // And it is heard.
  const test::Wav wav = test::read_wav(dir / "given" / "audio.wav");
  // Two silent captures would match byte for byte as well.
  EXPECT_TRUE(std::any_of(wav.samples.begin(), wav.samples.end(), [](int16_t s) { return s != 0; }));
#endif
}

// The six-channel test module, whole.
Bytes six_channels() { return test::read_file(COMPARISON_MODULE); }

// The 79-byte line is repeated 26 times, 2054 bytes in all, so there is text at offset 1080, where
// a module has its tag.
Bytes text_file() {
  std::string text;
  while (text.size() < 2000) text += "Notes for Thursday: buy strings, tune the bass, call about the rehearsal room.\n";
  return Bytes(text.begin(), text.end());
}

Bytes random_bytes() {
  Bytes bytes(5000);
  // A fixed seed gives the same bytes on every run. The unsigned product wraps modulo 2^32, and
  // bits 16 to 23 are taken because the low bits of such a generator repeat quickly; the first
  // byte is 0xDC.
  uint32_t state = 12345;
  for (uint8_t& b : bytes) b = static_cast<uint8_t>((state = state * 1103515245u + 12345u) >> 16);
  return bytes;
}

// Only 160 bytes long, so the format has to be recognised without a tag at offset 1080.
Bytes s3m_header() {
  Bytes bytes(96 + 64, 0);
  std::copy_n("Song of another tracker", 23, bytes.begin());
  bytes[28] = 0x1A;
  bytes[29] = 16;
  std::copy_n("SCRM", 4, bytes.begin() + 44);
  return bytes;
}

Bytes xm_header() {
  std::string header = "Extended Module: Song of another tracker";
  header.resize(336, '\0');
  return Bytes(header.begin(), header.end());
}

// Only the tag changes. The pattern data is still that of six channels, yet the message expected
// is about the channels, not the length.
Bytes sixteen_channels() {
  Bytes bytes = six_channels();
  std::copy_n("16CH", 4, bytes.begin() + 1080);
  return bytes;
}

Bytes truncated() {
  Bytes bytes = six_channels();
  bytes.resize(bytes.size() - 100);
  return bytes;
}

// Padding a playable module with zeros leaves its start intact, so its size is what gets it
// refused.
Bytes too_large() {
  Bytes bytes = six_channels();
  bytes.resize(70000, 0);
  return bytes;
}

// The bytes are made through a function pointer, so they are built when a case runs, not when the
// cases are registered.
struct Refusal {
  // Also the folder name, the file's stem and the test's suffix: keep it unique, with only
  // letters, digits and underscores.
  const char* name;
  Bytes (*make)();  // null: the file does not exist
  const char* says;
};

// Without this, GoogleTest would print the struct's raw bytes.
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class Refused : public ::testing::TestWithParam<Refusal> {};

TEST_P(Refused, WithOneLineAndNothingTouched) {
  const fs::path dir = test::fresh_folder(std::string("refused-") + GetParam().name);
  const fs::path module = dir / (std::string(GetParam().name) + ".mod");
  if (GetParam().make) write_file(module, GetParam().make());
  // An earlier capture's files stay as they were; a new folder is not made.
  const fs::path earlier = dir / "earlier";
  fs::create_directories(earlier / "frames");
  write_file(earlier / "audio.wav", {1, 2, 3});
  write_file(earlier / "frames" / "000001.png", {4, 5, 6});
  // Taken after the set-up writes and before the first run.
  const auto before = contents(earlier);

  for (const fs::path& capture : {earlier, dir / "new"}) {
    const test::DemoRun run = test::run_demo("--capture " + quoted(capture) + " --seconds 1 " + quoted(module));
    EXPECT_EQ(run.exit_code, 1) << run.stderr_text;
    EXPECT_NE(run.stderr_text.find(GetParam().says), std::string::npos) << run.stderr_text;
    EXPECT_EQ(std::count(run.stderr_text.begin(), run.stderr_text.end(), '\n'), 1) << run.stderr_text;
    // Searching backwards from position 0 can match only at the very start.
    EXPECT_EQ(run.stderr_text.rfind("gf1torus: ", 0), 0u) << run.stderr_text;
  }
  EXPECT_TRUE(contents(earlier) == before);
  EXPECT_FALSE(fs::exists(dir / "new"));
}

INSTANTIATE_TEST_SUITE_P(
    Files, Refused,
    ::testing::Values(Refusal{"missing", nullptr, "cannot read"},
                      Refusal{"text", text_file, "not a module: no tag of the 31-sample layout"},
                      Refusal{"random", random_bytes, "not a module"},
                      Refusal{"s3m", s3m_header, "an S3M module, not a module this player plays"},
                      Refusal{"xm", xm_header, "an XM module, not a module this player plays"},
                      Refusal{"sixteen_channels", sixteen_channels, "a 16-channel module, not a module this player plays"},
                      Refusal{"truncated", truncated, "truncated: 100 bytes short"},
                      Refusal{"too_large", too_large, "70000 bytes, larger than the 65,535 bytes"}),
    [](const ::testing::TestParamInfo<Refusal>& param) { return std::string(param.param.name); });

TEST(ModuleArgument, WindowedRefusesBeforeOpeningAWindow) {
  const fs::path dir = test::fresh_folder("refused-window");
  write_file(dir / "notes.txt", text_file());
  // No --capture here, so this is the windowed program; the dummy drivers spare it a real display
  // and sound device.
  const test::DemoRun run = test::run_demo(quoted(dir / "notes.txt"), "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy");
  EXPECT_EQ(run.exit_code, 1) << run.stderr_text;
  EXPECT_NE(run.stderr_text.find("notes.txt: not a module"), std::string::npos) << run.stderr_text;
}

}  // namespace
