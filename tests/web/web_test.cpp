// The browser build against the native one: its module under node with
// capture mode's stepping makes the native capture's bytes; the served page in
// headless chromium shows the native frames, plays the card's output in time
// without running dry, counts it when it does, and ends on Esc; it keeps its
// controls on a phone's screen and says what the browser refused. In Firefox
// (a real X server and sound device) it starts, plays and ends again and again.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>

#include "tests/support/host_lacks.h"
#include "tests/support/png_reader.h"
#include "tests/support/run_demo.h"

namespace {

namespace fs = std::filesystem;
using test::fresh_folder;
using test::read_file;
using test::run_demo;

constexpr size_t frame_pixels = 320 * 200;

struct ScriptRun {
  int exit_code = -1;
  std::map<std::string, std::string> values;  // the key=value lines it printed
  std::string output;
};

// Runs a node script of this folder; its stderr goes to the test's log.
ScriptRun run_node(const std::string& script, const std::string& arguments) {
  const std::string command = std::string("NODE_PATH=/usr/share/nodejs '") + NODE_PROGRAM +
                              "' --no-experimental-fetch '" + WEB_TEST_DIR + "/" + script + "' " + arguments +
                              " </dev/null";
  ScriptRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char line[4096];
  while (std::fgets(line, sizeof line, pipe)) {
    std::string text(line);
    run.output += text;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    const size_t equals = text.find('=');
    if (equals != std::string::npos) run.values[text.substr(0, equals)] = text.substr(equals + 1);
  }
  const int status = pclose(pipe);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The served page in headless chromium: page_driver.js SCENARIO ARGS.
ScriptRun run_page(const fs::path& dir, const std::string& scenario) {
  return run_node("page_driver.js", std::string("'") + CHROMIUM_PROGRAM + "' '" + WEB_SITE_DIR + "' '" +
                                        (dir / "page").string() + "' " + scenario);
}

// The served page in Firefox: firefox_driver.js SCENARIO ARGS.
ScriptRun run_firefox(const fs::path& dir, const std::string& scenario) {
  return run_node("firefox_driver.js", std::string("'") + FIREFOX_PROGRAM + "' '" + WEB_SITE_DIR + "' '" +
                                           (dir / "firefox").string() + "' " + scenario);
}

double number(const ScriptRun& run, const std::string& key) {
  const auto found = run.values.find(key);
  if (found == run.values.end()) {
    ADD_FAILURE() << "no " << key << " in:\n" << run.output;
    return -1;
  }
  return std::stod(found->second);
}

// The native capture's frame NNNNNN.png as RGB.
std::vector<uint8_t> native_frame(const fs::path& capture, int frame) {
  char name[32];
  std::snprintf(name, sizeof name, "%06d.png", frame);
  return test::read_png(capture / "frames" / name).rgb;
}

TEST(NodeCapture, TenSecondsGiveTheNativeAudioFramesAndTrace) {
  const fs::path dir = fresh_folder("web-node");
  ASSERT_EQ(run_demo("--capture '" + (dir / "native").string() + "' --seconds 10 --trace-ports").exit_code, 0);
  const ScriptRun web = run_node("node_capture.js", std::string("'") + WEB_SITE_DIR + "/demo.js' '" +
                                                  (dir / "web").string() + "' 10 70");
  ASSERT_EQ(web.exit_code, 0) << web.output;
  EXPECT_EQ(number(web, "exit_code"), 0);

  const test::Wav wav = test::read_wav(dir / "native" / "audio.wav");
  const std::vector<uint8_t> audio = read_file(dir / "web" / "audio.raw");
  ASSERT_EQ(wav.samples.size(), 2u * 308700);
  ASSERT_EQ(audio.size(), wav.samples.size() * 2);
  EXPECT_EQ(std::memcmp(audio.data(), wav.samples.data(), audio.size()), 0) << "audio samples differ";

  EXPECT_TRUE(read_file(dir / "native" / "ports.log") == read_file(dir / "web" / "ports.log")) << "traces differ";

  const std::vector<uint8_t> frames = read_file(dir / "web" / "frames.bin");
  const size_t frame_bytes = frame_pixels + 256 * 3;
  ASSERT_EQ(frames.size(), 700 * frame_bytes);
  for (int frame = 1; frame <= 700; ++frame) {
    const uint8_t* indices = frames.data() + (frame - 1) * frame_bytes;
    const uint8_t* palette = indices + frame_pixels;
    std::vector<uint8_t> rgb(frame_pixels * 3);
    for (size_t i = 0; i < frame_pixels; ++i)
      for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = palette[indices[i] * 3 + c];
    ASSERT_TRUE(rgb == native_frame(dir / "native", frame)) << "frame " << frame << " differs";
  }
}

TEST(NodeCapture, AModuleFileGivesTheNativeAudioAndTrace) {
  const fs::path dir = fresh_folder("web-module");
  const std::string module = std::string(DEMO_SOURCE_DIR) + "/tests/e2e/modules/six_channels.mod";
  ASSERT_EQ(run_demo("'" + module + "' --capture '" + (dir / "native").string() + "' --seconds 2 --trace-ports").exit_code,
            0);
  const ScriptRun web = run_node("node_capture.js", std::string("'") + WEB_SITE_DIR + "/demo.js' '" +
                                                        (dir / "web").string() + "' 2 70 '" + module + "'");
  ASSERT_EQ(web.exit_code, 0) << web.output;
  EXPECT_EQ(number(web, "exit_code"), 0);
  const test::Wav wav = test::read_wav(dir / "native" / "audio.wav");
  const std::vector<uint8_t> audio = read_file(dir / "web" / "audio.raw");
  ASSERT_EQ(audio.size(), wav.samples.size() * 2);
  EXPECT_EQ(std::memcmp(audio.data(), wav.samples.data(), audio.size()), 0) << "audio samples differ";
  EXPECT_TRUE(read_file(dir / "native" / "ports.log") == read_file(dir / "web" / "ports.log")) << "traces differ";
}

// The page's tests need chromium, which the configuration looks for but does
// not require.
class Page : public ::testing::Test {
 protected:
  void SetUp() override { SKIP_IF_LACKING(test::lacks_program(CHROMIUM_PROGRAM)); }
};

// A file the native host refuses, the page refuses with the same reason; a
// module it takes is named and played.
TEST_F(Page, TakesAModuleFileAndRefusesWhatTheNativeHostRefuses) {
  const fs::path dir = fresh_folder("web-page-module");
  const fs::path bad = dir / "short.mod";
  {
    std::ofstream out(bad, std::ios::binary);
    out << "not a module";
  }
  const test::DemoRun native = run_demo("'" + bad.string() + "' --capture '" + (dir / "native").string() + "' --seconds 1");
  EXPECT_NE(native.exit_code, 0);
  const std::string reason = native.stderr_text.substr(native.stderr_text.find(bad.string() + ": ") + bad.string().size() + 2);
  ScriptRun page = run_page(dir, std::string("module '") + DEMO_SOURCE_DIR + "/tests/e2e/modules/six_channels.mod' '" +
                                     bad.string() + "'");
  ASSERT_EQ(page.exit_code, 0) << page.output;
  EXPECT_EQ(page.values["refusal"] + "\n", "cannot play short.mod: " + reason);
  EXPECT_EQ(page.values["playing_before"], "gf1torus: gf1 torus");
  EXPECT_EQ(page.values["playing"], "gf1torus: synthetic");
  EXPECT_EQ(page.values["title"], "gf1torus: synthetic");
  EXPECT_EQ(number(page, "exit_code"), 0);
}

// One visit, as a user makes it: the picture at a known iteration, half a
// minute of music, Esc; then a second run, stopped by the page's button.
TEST_F(Page, ShowsTheNativeFramePlaysInTimeEndsOnEscAndStartsAgain) {
  constexpr int stop_at = 140;
  constexpr int seconds = 30;
  const fs::path dir = fresh_folder("web-page");
  ASSERT_EQ(run_demo("--capture '" + (dir / "native").string() + "' --seconds 2").exit_code, 0);
  ScriptRun page = run_page(dir, "play " + std::to_string(stop_at) + " " + std::to_string(seconds));
  ASSERT_EQ(page.exit_code, 0) << page.output;

  EXPECT_EQ(number(page, "shown"), stop_at);
  const std::vector<uint8_t> canvas = read_file(dir / "page" / "canvas.rgba");
  const std::vector<uint8_t> native = native_frame(dir / "native", stop_at);
  ASSERT_EQ(canvas.size(), frame_pixels * 4);
  ASSERT_EQ(native.size(), frame_pixels * 3);
  size_t differing = 0;
  for (size_t i = 0; i < frame_pixels; ++i)
    differing += canvas[i * 4] != native[i * 3] || canvas[i * 4 + 1] != native[i * 3 + 1] ||
                 canvas[i * 4 + 2] != native[i * 3 + 2] || canvas[i * 4 + 3] != 0xFF;
  EXPECT_EQ(differing, 0u) << "pixels of iteration " << stop_at << " differ from the native frame";

  const double rate = number(page, "rate");
  EXPECT_EQ(rate, 30870);
  const double wall = number(page, "wall_seconds");
  EXPECT_NEAR(wall, seconds, 0.5);
  EXPECT_NEAR(number(page, "played_frames"), wall * rate, wall * rate * 0.01) << page.output;
  EXPECT_EQ(number(page, "underruns"), 0) << page.output;

  EXPECT_EQ(number(page, "exit_code"), 0);
  EXPECT_NE(page.values["status"].find("exit code 0"), std::string::npos) << page.output;
  EXPECT_EQ(page.values["start_again"], "Start again");
  EXPECT_EQ(number(page, "second_exit_code"), 0) << "a second run, ended by the stop button";
}

TEST_F(Page, RefusedAudioIsSaidAndThePlayGoesOnSilentOnTheWallClock) {
  const fs::path dir = fresh_folder("web-refused");
  ScriptRun page = run_page(dir, "refused 2");
  ASSERT_EQ(page.exit_code, 0) << page.output;
  EXPECT_EQ(page.values["notice"], "Audio refused (refused by the test); playing without sound.");
  const double wall = number(page, "wall_seconds");
  EXPECT_NEAR(number(page, "played_frames"), wall * 30870, wall * 30870 * 0.1) << page.output;
  EXPECT_GT(number(page, "frames"), wall * 35) << page.output;
  EXPECT_EQ(number(page, "exit_code"), 0);
}

// A browser whose audio never starts (the context stays suspended, as when
// it has no device or holds the sound back): after 4 s the page says so and
// the wall clock runs the machine; the line goes with the run.
TEST_F(Page, AudioThatNeverStartsIsSaidAndThePlayGoesOnSilent) {
  const fs::path dir = fresh_folder("web-stalled");
  ScriptRun page = run_page(dir, "stalled 2");
  ASSERT_EQ(page.exit_code, 0) << page.output;
  EXPECT_EQ(page.values["notice_at_2s"], "") << "said before the audio had its time";
  EXPECT_EQ(page.values["notice"], "No sound: the browser's audio has not started.");
  const double wall = number(page, "wall_seconds");
  EXPECT_NEAR(number(page, "played_frames"), wall * 30870, wall * 30870 * 0.1) << page.output;
  EXPECT_GT(number(page, "frames"), wall * 35) << page.output;
  EXPECT_EQ(number(page, "exit_code"), 0);
  EXPECT_EQ(page.values["notice_after_exit"], "") << "a stale line";
}

// Opened as a file, chromium cannot fetch demo.wasm: the page says to serve
// it (Firefox runs it from a file: README).
TEST_F(Page, OpenedAsAFileInChromiumSaysToServeIt) {
  const fs::path dir = fresh_folder("web-file");
  ScriptRun page = run_page(dir, "file");
  ASSERT_EQ(page.exit_code, 0) << page.output;
  EXPECT_NE(page.values["error"].find("(open the page through a web server, not as a file)"), std::string::npos)
      << page.output;
  EXPECT_EQ(page.values["status"], "") << "Loading… stays";
  EXPECT_EQ(page.values["start_shown"], "false");
}

// A refused full screen (as Firefox refuses it without a window manager or
// when headless): one line, and the running picture stays uncovered.
TEST_F(Page, RefusedFullScreenIsOneLineOverThePictureThatGoesOn) {
  const fs::path dir = fresh_folder("web-fullscreen");
  ScriptRun page = run_page(dir, "fullscreen");
  ASSERT_EQ(page.exit_code, 0) << page.output;
  EXPECT_EQ(page.values["notice"], "Full screen refused: refused by the test.");
  EXPECT_EQ(page.values["overlay_hidden"], "true");
  EXPECT_GT(number(page, "frames_after"), 10) << page.output;
  EXPECT_EQ(number(page, "exit_code"), 0);
}

void skip_without_firefox() {
  if (std::string(FIREFOX_MISSING).empty()) return;
  GTEST_SKIP() << "Firefox's tests need firefox-esr, Xvfb, pulseaudio and xdotool; not found:" << FIREFOX_MISSING;
}

// The page on a phone's screen (portrait): every control inside the viewport,
// the bar centred, nothing moving when the sound's line appears, the picture
// clear of the bar; in chromium, a touch screen, a touch target's size.
struct Screen {
  const char* browser;
  int width;
  int height;
};

class PageOnAScreen : public testing::TestWithParam<Screen> {};

TEST_P(PageOnAScreen, KeepsEveryControlInsideCentredAndStill) {
  const Screen screen = GetParam();
  const bool firefox = std::string(screen.browser) == "Firefox";
  if (firefox) skip_without_firefox();
  if (!firefox) SKIP_IF_LACKING(test::lacks_program(CHROMIUM_PROGRAM));
  const fs::path dir = fresh_folder("web-layout-" + std::string(screen.browser) + std::to_string(screen.width));
  const std::string scenario = "layout " + std::to_string(screen.width) + " " + std::to_string(screen.height);
  ScriptRun page = firefox ? run_firefox(dir, scenario) : run_page(dir, scenario);
  ASSERT_EQ(page.exit_code, 0) << page.output;
  EXPECT_EQ(page.values["outside"], "") << page.output;
  EXPECT_EQ(number(page, "scroll_width"), screen.width) << "the page scrolls sideways";
  EXPECT_LT(number(page, "bar_offset_px"), 1) << page.output;
  EXPECT_LT(number(page, "moved_px"), 1) << page.output;
  if (!firefox) {
    EXPECT_GE(number(page, "smallest_px"), 44) << page.output;
  }
  EXPECT_EQ(number(page, "canvas_over_bar_px"), 0) << page.output;
  EXPECT_EQ(number(page, "exit_code"), 0);
}

INSTANTIATE_TEST_SUITE_P(Phones, PageOnAScreen,
                         testing::Values(Screen{"Chromium", 390, 844}, Screen{"Chromium", 320, 568},
                                         Screen{"Firefox", 390, 844}, Screen{"Firefox", 320, 568}),
                         [](const testing::TestParamInfo<Screen>& c) {
                           return std::string(c.param.browser) + "_" + std::to_string(c.param.width) + "x" +
                                  std::to_string(c.param.height);
                         });

// Firefox with a sound device: twenty starts, each played a second and ended
// by Esc (the last by the stop button). Reading the context's outputLatency
// deadlocks Firefox's page thread with its audio threads (the tab froze for
// good, mostly at the first start); a page that gives no answer for 10 s, or
// is slow to answer, fails here.
TEST(Firefox, StartsPlaysAndEndsTwentyTimesWithoutAFreeze) {
  skip_without_firefox();
  const fs::path dir = fresh_folder("web-firefox");
  ScriptRun page = run_firefox(dir, "starts 20 1");
  ASSERT_EQ(page.exit_code, 0) << page.output;
  EXPECT_EQ(number(page, "runs"), 20);
  EXPECT_EQ(number(page, "exit_codes_nonzero"), 0) << page.output;
  EXPECT_LT(number(page, "slowest_answer_ms"), 3000) << page.output;
  EXPECT_GT(number(page, "lowest_played_ratio"), 0.9) << "the sound in time " << page.output;
  EXPECT_LT(number(page, "highest_played_ratio"), 1.1) << page.output;
  EXPECT_GT(number(page, "lowest_fps"), 50) << page.output;
  EXPECT_EQ(number(page, "most_underruns"), 0) << page.output;
  EXPECT_EQ(page.values["errors"], "") << "the page played silent";
  EXPECT_EQ(page.values["title"], "gf1torus: gf1 torus");
}

// Headless Firefox refuses full screen for real.
TEST(Firefox, RefusedFullScreenIsOneLineOverThePictureThatGoesOn) {
  skip_without_firefox();
  const fs::path dir = fresh_folder("web-firefox-fullscreen");
  ScriptRun page = run_firefox(dir, "fullscreen headless");
  ASSERT_EQ(page.exit_code, 0) << page.output;
  if (page.values["fullscreen"] == "screen") GTEST_SKIP() << "this Firefox granted full screen";
  EXPECT_EQ(page.values["notice"].rfind("Full screen refused", 0), 0u) << page.output;
  EXPECT_EQ(page.values["overlay_hidden"], "true");
  EXPECT_GT(number(page, "frames_after"), 30) << page.output;
  EXPECT_EQ(number(page, "exit_code"), 0);
}

TEST_F(Page, AStarvedWorkletCountsUnderruns) {
  const fs::path dir = fresh_folder("web-starve");
  const ScriptRun page = run_page(dir, "starve 2");
  ASSERT_EQ(page.exit_code, 0) << page.output;
  EXPECT_GT(number(page, "underruns"), 10) << page.output;
  EXPECT_GT(number(page, "played_frames"), 0) << page.output;
}

// The page's inspector: its snapshots under capture stepping in node are the
// native --inspect-log's lines, byte for byte.
TEST(NodeCapture, TheInspectorsSnapshotsAreTheNativeInspectLog) {
  const fs::path dir = fresh_folder("web-inspect");
  ASSERT_EQ(run_demo("--capture '" + (dir / "native").string() + "' --seconds 4 --no-frames --inspect-log '" +
                     (dir / "native.jsonl").string() + "'")
                .exit_code,
            0);
  const ScriptRun web = run_node("node_capture.js", std::string("--inspect '") + WEB_SITE_DIR + "/demo.js' '" +
                                                        (dir / "web").string() + "' 4 70");
  ASSERT_EQ(web.exit_code, 0) << web.output;
  std::ifstream native(dir / "native.jsonl"), page(dir / "web" / "inspect.jsonl");
  std::string a, b;
  int line = 0;
  while (std::getline(native, a)) {
    ++line;
    ASSERT_TRUE(std::getline(page, b)) << "the page's log ends at line " << line;
    ASSERT_TRUE(a == b) << "line " << line << " differs";
  }
  EXPECT_EQ(line, 280);
  EXPECT_FALSE(std::getline(page, b)) << "the page's log goes on past line " << line;
}

struct InspectorWidth {
  const char* name;
  int width;
};
void PrintTo(const InspectorWidth& c, std::ostream* os) { *os << c.name; }

class PageInspector : public ::testing::TestWithParam<InspectorWidth> {
 protected:
  void SetUp() override { SKIP_IF_LACKING(test::lacks_program(CHROMIUM_PROGRAM)); }
};

// F2 opens the panels; they show the rows around the playing one and the
// sounding voices; a pause holds the machine and the steps move it by a row
// and a tick; every button stays inside the page's width; the Inspector
// button closes them.
TEST_P(PageInspector, OpensShowsRowsAndVoicesPausesAndSteps) {
  const fs::path dir = fresh_folder("web-inspector");
  ScriptRun page = run_node("page_driver.js", std::string("'") + CHROMIUM_PROGRAM + "' '" + WEB_SITE_DIR + "' '" +
                                                  (dir / "page").string() + "' inspect 1 " +
                                                  std::to_string(GetParam().width));
  ASSERT_EQ(page.exit_code, 0) << page.output;
  const auto field = [&](const std::string& key, const std::string& name) {
    const std::string& text = page.values[key];
    const size_t at = text.find("\"" + name + "\":");
    EXPECT_NE(at, std::string::npos) << key << " has no " << name << ": " << page.output;
    return at == std::string::npos ? -1000 : std::stoi(text.substr(at + name.size() + 3));
  };
  EXPECT_EQ(field("open", "rows"), 9);
  EXPECT_EQ(field("open", "playing"), 1);
  EXPECT_GE(field("open", "voices"), 1);
  // Paused, nothing moves; a row's step starts the next row, a tick's step moves into it.
  for (const char* name : {"frame", "row", "tick"}) EXPECT_EQ(field("paused", name), field("paused_later", name)) << name;
  EXPECT_EQ(field("row_step", "row"), (field("paused", "row") + 1) % 64);
  EXPECT_EQ(field("row_step", "tick"), 0);
  EXPECT_EQ(field("row_step", "frame"), field("paused", "frame")) << "the foreground ran on during the pause";
  EXPECT_EQ(field("tick_step", "row"), field("row_step", "row"));
  EXPECT_EQ(field("tick_step", "tick"), 1);
  EXPECT_EQ(page.values["buttons_outside"], "[]");
  EXPECT_EQ(page.values["closed"], "true");
  EXPECT_EQ(number(page, "exit_code"), 0);
}

INSTANTIATE_TEST_SUITE_P(Widths, PageInspector,
                         ::testing::Values(InspectorWidth{"beside_the_picture", 1400},
                                           InspectorWidth{"below_it_on_a_phone", 320}),
                         [](const ::testing::TestParamInfo<InspectorWidth>& p) { return std::string(p.param.name); });

}  // namespace
