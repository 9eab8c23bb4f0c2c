// The real program in capture mode, looked at as a user would: exit code,
// frames, the WAV, the port trace, and the same bytes from two runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "tests/support/host_lacks.h"
#include "tests/support/run_demo.h"
#include "tests/support/case_names.h"

namespace {

namespace fs = std::filesystem;
using test::fresh_folder;
using test::read_file;
using test::run_demo;

// Runs the built program as a separate process and judges it by what it leaves: exit code, error
// text and the files in the capture folder. Most tests start their own run in a fresh folder,
// while the TwoSecondCapture tests share a single run and only read its output. Expected sizes
// follow from 70 frames and 30870 stereo sample pairs a second. The later tables cover refused
// command lines and starts without a display, where the wording of the error is part of what is
// checked.
size_t count_frames(const fs::path& dir) {
  size_t n = 0;
  for (const auto& entry : fs::directory_iterator(dir / "frames")) n += entry.path().extension() == ".png";
  return n;
}

// The capture is made once, before the suite's first test, and its folder and result are kept in
// static members. A test added here must not change the files, or the others would depend on the
// order of running.
class TwoSecondCapture : public ::testing::Test {
 protected:
  // The exit code is not checked here; a failed run shows in ExitsWithTheProgramsReturnCode, and
  // in the other tests through their files.
  static void SetUpTestSuite() {
    dir_ = new fs::path(fresh_folder("capture"));
    result_ = new test::DemoRun(run_demo("--capture '" + (*dir_ / "a").string() + "' --seconds 2 --trace-ports"));
  }
  static void TearDownTestSuite() {
    delete dir_;
    delete result_;
  }
  static fs::path* dir_;
  static test::DemoRun* result_;
};
fs::path* TwoSecondCapture::dir_ = nullptr;
test::DemoRun* TwoSecondCapture::result_ = nullptr;

TEST_F(TwoSecondCapture, ExitsWithTheProgramsReturnCode) {
  EXPECT_EQ(result_->exit_code, 0) << result_->stderr_text;
}

// Two seconds at 70 iterations a second make 140 pictures, numbered from 1 with six digits.
// Checking the names as well as the count catches numbering that starts at 0.
TEST_F(TwoSecondCapture, OneFramePerIterationAt70PerSecond) {
  EXPECT_EQ(count_frames(*dir_ / "a"), 140u);
  EXPECT_TRUE(fs::exists(*dir_ / "a" / "frames" / "000001.png"));
  EXPECT_TRUE(fs::exists(*dir_ / "a" / "frames" / "000140.png"));
  EXPECT_FALSE(fs::exists(*dir_ / "a" / "frames" / "000141.png"));
}

TEST_F(TwoSecondCapture, WavHoldsTwoSecondsAtTheCardsRate) {
  const test::Wav wav = test::read_wav(*dir_ / "a" / "audio.wav");
  EXPECT_EQ(wav.channels, 2);
  EXPECT_EQ(wav.bits, 16);
  EXPECT_EQ(wav.rate, 30870);
  // The vector counts left and right separately: 30870 x 2 seconds is 61740 pairs, so 123480
  // values.
  EXPECT_EQ(wav.samples.size(), 2u * 61740);
}

TEST_F(TwoSecondCapture, TraceLinesFollowTheDocumentedFormat) {
  std::ifstream in(*dir_ / "a" / "ports.log");
  // A line holds the interrupt count, direction and width, port and value, as in "1234 o8 0020
  // 20". The value has two hex digits for an 8-bit access and four for a 16-bit one.
  const std::regex line_format(R"(^(\d+) (o|i)(8 [0-9a-f]{4} [0-9a-f]{2}|16 [0-9a-f]{4} [0-9a-f]{4})$)");
  std::string line;
  size_t lines = 0;
  uint64_t last_irq = 0;
  bool end_of_interrupt_seen = false;
  while (std::getline(in, line)) {
    std::smatch m;
    // Has to end the test on a mismatch, as the count is read from the match just below.
    ASSERT_TRUE(std::regex_match(line, m, line_format)) << "line " << lines + 1 << ": " << line;
    const uint64_t irq = std::stoull(m[1]);
    // Equal counts are fine, since several accesses can fall between two interrupts; only a step
    // back is wrong.
    ASSERT_GE(irq, last_irq) << line;  // in order
    last_irq = irq;
    // Writing 20h to port 20h is the end-of-interrupt command to the PC's interrupt controller.
    end_of_interrupt_seen = end_of_interrupt_seen || line.ends_with(" o8 0020 20");
    ++lines;
  }
  EXPECT_GT(lines, 1000u);
  EXPECT_TRUE(end_of_interrupt_seen);
  // Two seconds would give about 2000; the lower bound leaves room for the start-up before the
  // player's timer rate applies.
  EXPECT_GT(last_irq, 1900u);  // about 1000 interrupts a second once the player runs
}

TEST_F(TwoSecondCapture, CardIsOnlyEverReachedAtPort210) {
  std::ifstream in(*dir_ / "a" / "ports.log");
  std::string line;
  std::set<std::string> card_ports;
  while (std::getline(in, line)) {
    // The port is the four characters after the second blank: in "1234 o8 0020 20" the blanks are
    // at 4 and 7, so it starts at 8.
    const std::string port = line.substr(line.find(' ', line.find(' ') + 1) + 1, 4);
    const int value = std::stoi(port, nullptr, 16);
    // Wider than the card's own ports at 210h, so that an access at a neighbouring setting such as
    // 220h is collected and fails below.
    if ((value >= 0x200 && value < 0x240) || (value >= 0x300 && value < 0x340)) card_ports.insert(port);
  }
  // An empty set would let the loop pass without checking anything.
  ASSERT_FALSE(card_ports.empty());
  for (const std::string& port : card_ports) {
    const int value = std::stoi(port, nullptr, 16);
    // The mask drops the low four bits and the 100h bit, so 210h to 21Fh and 310h to 31Fh pass:
    // 313h becomes 210h, while 220h stays 220h and fails.
    EXPECT_TRUE((value & 0xFEF0) == 0x210) << "card access at " << port;
  }
}

TEST(Capture, TwoRunsWriteTheSameBytes) {
  const fs::path dir = fresh_folder("determinism");
  const std::string common = " --seconds 1 --trace-ports";
  ASSERT_EQ(run_demo("--capture '" + (dir / "a").string() + "'" + common).exit_code, 0);
  ASSERT_EQ(run_demo("--capture '" + (dir / "b").string() + "'" + common).exit_code, 0);
  // One second gives 70 frames, so these are the first, the middle and the last.
  for (const char* file : {"audio.wav", "ports.log", "frames/000001.png", "frames/000035.png", "frames/000070.png"}) {
    const auto a = read_file(dir / "a" / file), b = read_file(dir / "b" / file);
    // Two empty files would compare equal, so the content is checked first.
    EXPECT_FALSE(a.empty()) << file;
    EXPECT_TRUE(a == b) << file << " differs between two runs";
  }
}

// The sound keeps its full length of 30870 pairs for the second, even with a low picture rate
// given and no pictures written.
TEST(Capture, NoFramesWritesNoImagesButAllTheAudio) {
  const fs::path dir = fresh_folder("noframes");
  const test::DemoRun run = run_demo("--capture '" + dir.string() + "' --seconds 1 --no-frames --fps 10");
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  EXPECT_FALSE(fs::exists(dir / "frames"));
  EXPECT_EQ(test::read_wav(dir / "audio.wav").samples.size(), 2u * 30870);
}

// On a terminal (script(1) gives the program one) the progress line is
// redrawn a few times a second, not at each of the 4,200 frames, and a
// summary line ends the capture.
TEST(Capture, OnATerminalShowsProgressBrieflyAndASummary) {
  SKIP_IF_LACKING(test::lacks_pseudo_terminal());
  const fs::path dir = fresh_folder("terminal");
  const fs::path typescript = dir / "terminal.txt";
  const auto start = std::chrono::steady_clock::now();
  // The -e option makes script return the program's own exit code, which the assertion below
  // relies on. The typescript goes to /dev/null, and what the terminal showed is taken from
  // standard output.
  const std::string command = "script -qfec \"'" + std::string(DEMO_BINARY) + "' --capture '" + (dir / "out").string() +
                              "' --seconds 60 --no-frames\" /dev/null > '" + typescript.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const auto bytes = read_file(typescript);
  const std::string text(bytes.begin(), bytes.end());
  size_t redraws = 0;
  // Stepping one past each hit lets the search move on to the next redraw.
  for (size_t at = 0; (at = text.find("capturing: ", at)) != std::string::npos; ++at) ++redraws;
  EXPECT_GE(redraws, 1u) << text;
  // The limit grows with the measured time, so a slow host does not fail: five redraws a second
  // and two extra, which makes 9 for a run of 1.5 seconds.
  EXPECT_LE(redraws, 2 + static_cast<size_t>(wall * 5)) << text;
  // The last state has to be shown even if the previous redraw was a moment ago: 60 seconds x 70
  // is frame 4200.
  EXPECT_NE(text.find("capturing: 60.0 of 60.0 s, frame 4200"), std::string::npos) << text;
  EXPECT_NE(text.find("gf1torus: captured 4200 frames, 60.00 s, into " + (dir / "out").string()), std::string::npos)
      << text;
}

// Not on a terminal: no progress, no summary; only what goes wrong.
TEST(Capture, OffATerminalSaysNothing) {
  const test::DemoRun run = run_demo("--capture '" + fresh_folder("quiet").string() + "' --seconds 1 --no-frames");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.stderr_text, "");
}

struct UsageCase {
  const char* arguments;
  int exit_code;
  // Only a part of the message, so the rest of the wording can change freely.
  const char* stderr_contains;
};

class Usage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(Usage, AnswersClearly) {
  const test::DemoRun run = run_demo(GetParam().arguments);
  EXPECT_EQ(run.exit_code, GetParam().exit_code) << run.stderr_text;
  EXPECT_NE(run.stderr_text.find(GetParam().stderr_contains), std::string::npos) << run.stderr_text;
}

// GoogleTest finds this through the type's namespace and prints the arguments of a failed case
// instead of the raw bytes of the struct.
void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.arguments; }

// Code 2 means the command line was refused, code 1 that an accepted one could not be carried out.
// Nobody, not even root, can create a folder in /proc, so the first case fails on any Linux host.
// 1e309 is beyond the largest double, about 1.8e308, and counts as infinite. In 5s the number is
// followed by a letter, so reading only the leading 5 would be wrong. Comparisons with nan are
// false, so a range check alone would not catch it.
INSTANTIATE_TEST_SUITE_P(
    Options, Usage,
    ::testing::Values(UsageCase{"--capture /proc/demo-cannot-write --seconds 1", 1, "cannot write the capture folder"},
                      UsageCase{"--capture /tmp/x", 2, "--seconds"},
                      UsageCase{"--seconds 3", 2, "--capture"},
                      UsageCase{"--capture /tmp/x --seconds 1 --fps 0", 2, "--fps must be at least 1"},
                      UsageCase{"--bogus", 2, "bogus"},
                      UsageCase{"--capture /tmp/x --seconds nan", 2, "--seconds nan: not a finite number of seconds"},
                      UsageCase{"--capture /tmp/x --seconds inf", 2, "--seconds inf: not a finite number of seconds"},
                      UsageCase{"--capture /tmp/x --seconds 1e309", 2, "not a finite number of seconds"},
                      UsageCase{"--capture /tmp/x --seconds abc", 2, "--seconds abc: not a number of seconds"},
                      UsageCase{"--capture /tmp/x --seconds 5s", 2, "--seconds 5s: not a number of seconds"},
                      UsageCase{"--capture /tmp/x --seconds 0", 2, "must be more than 0"},
                      UsageCase{"--capture /tmp/x --seconds 24348", 2, "would pass WAV's 4 GiB"}),
    [](const auto& i) { return test::case_name(i.param.arguments); });

// A number hundreds of digits long is refused in one short line.
TEST(Options, AHugeNumberOfSecondsIsRefusedBriefly) {
  // 309 nines are close to 1e309, again too large for a double.
  const test::DemoRun run = run_demo("--capture /tmp/x --seconds " + std::string(309, '9'));
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_NE(run.stderr_text.find("not a finite number of seconds"), std::string::npos) << run.stderr_text;
  // Shorter than the 309 digits themselves, so the message cannot repeat the number in full.
  EXPECT_LT(run.stderr_text.size(), 100u) << run.stderr_text;
}

TEST(Help, DescribesBothModes) {
  const fs::path out = fresh_folder("help") / "help.txt";
  // The help is expected on standard output, so the shell sends that to a file.
  ASSERT_EQ(std::system(("'" + std::string(DEMO_BINARY) + "' --help > '" + out.string() + "'").c_str()), 0);
  const auto text = read_file(out);
  const std::string help(text.begin(), text.end());
  for (const char* word : {"--capture", "--seconds", "--fps", "--trace-ports", "--no-frames", "--video", "Alt+Enter"})
    EXPECT_NE(help.find(word), std::string::npos) << word;
}

// Without a real display, SDL's offscreen driver is not taken for one (unless
// SDL_VIDEODRIVER asks for a driver): one line that names capture mode, exit
// code 2, at once.
struct DisplayCase {
  const char* name;
  // Written as env takes it: -u removes a variable, NAME=value sets one. The options come first,
  // as the test appends more assignments at the end.
  const char* environment;
  bool display_without_server = false;  // DISPLAY names a display no X server here serves
};

// Other people's X servers (Xvfb on a shared build machine) take numbers too:
// the first from :77 on with neither a socket nor a lock file.
std::string display_without_server() {
  // For display :77 the names are X77 in the socket folder and .X77-lock in /tmp. A number counts
  // as free only if both are absent.
  for (int n = 77;; ++n)
    if (!fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) && !fs::exists("/tmp/.X" + std::to_string(n) + "-lock"))
      return ":" + std::to_string(n);
}

void PrintTo(const DisplayCase& c, std::ostream* os) { *os << c.environment; }

class WithoutADisplay : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(WithoutADisplay, WindowedSaysHowToCaptureAndExits2) {
  const auto start = std::chrono::steady_clock::now();
  std::string environment = GetParam().environment;
  if (GetParam().display_without_server) environment += " DISPLAY=" + display_without_server();
  // The dummy audio driver keeps the host's sound devices out of the result, so only the display
  // decides it.
  const test::DemoRun run = run_demo("", environment + " SDL_AUDIODRIVER=dummy");
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(run.exit_code, 2) << run.stderr_text;
  EXPECT_NE(run.stderr_text.find("use capture mode: gf1torus --capture DIR --seconds S"), std::string::npos)
      << run.stderr_text;
  // One line end means one line of error, without further messages from the start-up.
  EXPECT_EQ(std::count(run.stderr_text.begin(), run.stderr_text.end(), '\n'), 1) << run.stderr_text;
  EXPECT_LT(seconds, 1.0);
}

// WrongDisplay sets DISPLAY but nothing answers there, so a check that the variable exists is not
// enough. X11Asked names a driver that cannot open without DISPLAY, and must end in the same
// message as no choice at all.
INSTANTIATE_TEST_SUITE_P(
    Windowed, WithoutADisplay,
    ::testing::Values(DisplayCase{"NoDisplay", "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER"},
                      DisplayCase{"WrongDisplay", "-u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", true},
                      DisplayCase{"NoRuntimeDir", "-u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER"},
                      DisplayCase{"X11Asked", "-u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11"}),
    [](const ::testing::TestParamInfo<DisplayCase>& c) { return std::string(c.param.name); });

TEST(Video, MissingFfmpegIsAClearError) {
  const fs::path dir = fresh_folder("video");
  // With this PATH no ffmpeg can be found, whether or not the host has one installed.
  const test::DemoRun run =
      run_demo("--capture '" + dir.string() + "' --seconds 1 --video '" + (dir / "v.mp4").string() + "'", "PATH=/nonexistent");
  // The command line itself is valid, so this is code 1 and not 2.
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.stderr_text.find("ffmpeg"), std::string::npos) << run.stderr_text;
  EXPECT_FALSE(fs::exists(dir / "v.mp4"));
}

}  // namespace
