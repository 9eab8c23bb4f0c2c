// --inspect-log against what the machine did, read from the port trace of the
// same capture: the player's position at each frame follows the ticks the
// trace shows, each voice holds what the trace last wrote to it, and a
// frame's decoded accesses are exactly its lines of ports.log. With the log
// on, the capture's own files stay as they were.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/module/module_builder.h"
#include "tests/support/carried_song.h"
#include "tests/support/run_demo.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::fresh_folder;
using test::read_file;
using test::run_demo;

std::vector<std::string> lines_of(const fs::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string frames_bytes(const fs::path& dir) {
  std::string all;
  for (int n = 1;; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "%06d.png", n);
    if (!fs::exists(dir / "frames" / name)) break;
    const std::vector<uint8_t> bytes = read_file(dir / "frames" / name);
    all.append(bytes.begin(), bytes.end());
  }
  return all;
}

size_t frame_count(const fs::path& dir) {
  size_t n = 0;
  for (const auto& entry : fs::directory_iterator(dir / "frames")) n += entry.path().extension() == ".png";
  return n;
}

// A module of plain notes at speed 6 and 50 Hz: channel 1 a note every 4
// rows, channel 2 one every 8 rows with a volume effect, over two patterns
// that the song plays in turn.
std::vector<uint8_t> tone_module() {
  test::ModuleSpec layout;
  layout.song_length = 2;
  layout.orders[0] = 0;
  layout.orders[1] = 1;
  layout.samples = {{1000, 0, 64, 0, 1000}, {600, 0, 48, 0, 1}};
  std::vector<uint8_t> file = test::build_module(layout);
  const size_t patterns = test::header_bytes_of(layout);
  for (size_t i = 0; i < test::pattern_bytes_of(layout); ++i) file[patterns + i] = 0;
  const auto put = [&](int pattern, int row, int channel, int sample, int period, int effect, int parameter) {
    uint8_t* cell = &file[patterns + static_cast<size_t>(((pattern * 64 + row) * 4 + channel) * 4)];
    cell[0] = static_cast<uint8_t>((sample & 0xF0) | (period >> 8));
    cell[1] = static_cast<uint8_t>(period);
    cell[2] = static_cast<uint8_t>(((sample & 0x0F) << 4) | effect);
    cell[3] = static_cast<uint8_t>(parameter);
  };
  for (int p = 0; p < 2; ++p)
    for (int r = 0; r < 64; ++r) {
      if (r % 4 == 0) put(p, r, 0, 1, r % 8 == 0 ? 428 : 320, 0, 0);
      if (r % 8 == 4) put(p, r, 1, 2, 285, 0xC, 0x20);
    }
  return file;
}

struct TraceLine {
  uint64_t interrupts = 0;
  char direction = 'o';
  int width = 8;
  unsigned port = 0, value = 0;
};

TraceLine parse_trace_line(const std::string& text) {
  TraceLine t;
  char dir[4] = {};
  unsigned long long irq = 0;
  std::sscanf(text.c_str(), "%llu %3s %x %x", &irq, dir, &t.port, &t.value);
  t.interrupts = irq;
  t.direction = dir[0];
  t.width = dir[1] == '8' ? 8 : 16;
  return t;
}

// One capture with the trace and the log, read once for all the tests of a module.
struct Capture {
  fs::path dir;
  std::vector<std::string> trace;
  std::vector<json> frames;
};

Capture capture(const std::string& name, const std::string& module_argument, double seconds) {
  Capture c;
  c.dir = fresh_folder(name);
  char arguments[512];
  std::snprintf(arguments, sizeof arguments, "--capture '%s' --seconds %g --trace-ports --no-frames --inspect-log '%s' %s",
                c.dir.c_str(), seconds, (c.dir / "inspect.jsonl").c_str(), module_argument.c_str());
  const test::DemoRun run = run_demo(arguments);
  EXPECT_EQ(run.exit_code, 0) << run.stderr_text;
  c.trace = lines_of(c.dir / "ports.log");
  for (const std::string& line : lines_of(c.dir / "inspect.jsonl")) c.frames.push_back(json::parse(line));
  return c;
}

TEST(InspectLog, LeavesTheCaptureAsItWas) {
  // With the trace and without: the log's observer stands in front of the
  // trace's, or alone on the bus.
  for (const bool trace : {true, false}) {
    const fs::path plain = fresh_folder("inspect_plain"), logged = fresh_folder("inspect_logged");
    const std::string common = std::string(" --seconds 3") + (trace ? " --trace-ports" : "");
    ASSERT_EQ(run_demo("--capture '" + plain.string() + "'" + common).exit_code, 0);
    ASSERT_EQ(run_demo("--capture '" + logged.string() + "'" + common + " --inspect-log '" +
                       (logged / "inspect.jsonl").string() + "'")
                  .exit_code,
              0);
    EXPECT_EQ(read_file(plain / "audio.wav"), read_file(logged / "audio.wav")) << "trace " << trace;
    EXPECT_EQ(frames_bytes(plain), frames_bytes(logged)) << "trace " << trace;
    if (trace) {
      EXPECT_EQ(read_file(plain / "ports.log"), read_file(logged / "ports.log"));
    }
    EXPECT_FALSE(fs::exists(logged / "inspect.jsonl.partial"));
  }
}

TEST(InspectLog, OneLineAFrameWithItsNamedFieldsTheSameOnEveryRun) {
  const fs::path first = fresh_folder("inspect_first"), second = fresh_folder("inspect_second");
  for (const fs::path& dir : {first, second})
    ASSERT_EQ(run_demo("--capture '" + dir.string() + "' --seconds 2 --inspect-log '" + (dir / "log.jsonl").string() +
                       "'")
                  .exit_code,
              0);
  EXPECT_EQ(read_file(first / "log.jsonl"), read_file(second / "log.jsonl"));
  const std::vector<std::string> lines = lines_of(first / "log.jsonl");
  ASSERT_EQ(lines.size(), frame_count(first));
  for (size_t i = 0; i < lines.size(); ++i) {
    const json frame = json::parse(lines[i]);
    ASSERT_EQ(frame.at("frame").get<size_t>(), i + 1);
    for (const char* field : {"order", "pattern", "row", "tick", "speed", "tick_rate_hz", "channels", "rows", "voices",
                              "timer", "interrupts", "accesses", "output"})
      ASSERT_TRUE(frame.contains(field)) << field << " in frame " << i + 1;
    ASSERT_EQ(frame.at("voices").size(), frame.at("active_voices").get<size_t>());
    for (const json& voice : frame.at("voices"))
      for (const char* field : {"frequency_control", "frequency_hz", "volume", "ramp_target", "position", "pan"})
        ASSERT_TRUE(voice.contains(field)) << field;
  }
}

TEST(InspectLog, EachFramesAccessesAreItsLinesOfTheTrace) {
  const Capture c = capture("inspect_accesses", "", 3);
  ASSERT_FALSE(c.frames.empty());
  size_t at = 0;
  uint64_t interrupts_before = 0;
  for (const json& frame : c.frames) {
    const uint64_t interrupts = frame.at("timer").at("interrupts").get<uint64_t>();
    for (const json& access : frame.at("accesses")) {
      ASSERT_LT(at, c.trace.size());
      ASSERT_EQ(access.at("line").get<std::string>(), c.trace[at]) << "line " << at + 1 << " of ports.log";
      // Within the frame: after the previous frame's interrupts, up to its own.
      const uint64_t irq = parse_trace_line(c.trace[at]).interrupts;
      ASSERT_GE(irq, interrupts_before);
      ASSERT_LE(irq, interrupts);
      ASSERT_FALSE(access.at("meaning").get<std::string>().empty());
      ++at;
    }
    interrupts_before = interrupts;
  }
  // What is left comes after the last keystroke check: the program's way out.
  for (size_t i = at; i < c.trace.size(); ++i) ASSERT_GE(parse_trace_line(c.trace[i]).interrupts, interrupts_before);
  EXPECT_LT(c.trace.size() - at, 200u);
  // Some meanings, as the card and the controllers take them.
  const json& first = c.frames.front().at("accesses");
  std::set<std::string> meanings;
  for (const json& access : first) meanings.insert(access.at("meaning").get<std::string>());
  EXPECT_TRUE(meanings.count("voice 0"));
  EXPECT_TRUE(meanings.count("select DRAM address low"));
  EXPECT_TRUE(meanings.count("timer mode 0x36"));
}

struct PlaybackCase {
  const char* name;
  bool tone;  // the tone module written by the test; else the carried song
};

void PrintTo(const PlaybackCase& c, std::ostream* os) { *os << c.name; }

class InspectLogPlayback : public ::testing::TestWithParam<PlaybackCase> {
 protected:
  // Each module's capture once per test program (ctest runs each case in a
  // program of its own, which then makes only the one it needs).
  const Capture& run() {
    static std::map<bool, Capture> captures;
    const bool tone = GetParam().tone;
    if (!captures.count(tone)) {
      if (tone) {
        const fs::path dir = fresh_folder("inspect_modules");
        const std::vector<uint8_t> bytes = tone_module();
        std::ofstream(dir / "tone.mod", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        captures[tone] = capture("inspect_tone", "'" + (dir / "tone.mod").string() + "'", 8);
      } else {
        captures[tone] = capture("inspect_song", "", 8);
      }
    }
    return captures[tone];
  }
  void SetUp() override {
    if (!GetParam().tone) SKIP_UNLESS_THE_SONG_IS_CARRIED();
  }
};

// The interrupts whose handler ran a tick, from the trace alone: phase 5
// writes every channel's frequency control five interrupts after its tick.
std::vector<uint64_t> ticks_in_trace(const std::vector<std::string>& trace) {
  std::vector<uint64_t> ticks;
  uint64_t handler = 0;  // the interrupt whose end of interrupt came last
  uint64_t last_phase5 = 0;
  for (const std::string& text : trace) {
    const TraceLine t = parse_trace_line(text);
    if (t.direction == 'o' && t.port == 0x20 && t.value == 0x20) handler = t.interrupts;
    const bool frequency_select = t.direction == 'o' && t.width == 8 && t.port == 0x313 && t.value == 0x01;
    if (frequency_select && handler == t.interrupts && handler != last_phase5 && handler > 5) {
      last_phase5 = handler;
      ticks.push_back(handler - 5);
    }
  }
  return ticks;
}

TEST_P(InspectLogPlayback, PositionFollowsTheTicksTheTraceShows) {
  const Capture& c = run();
  const std::vector<uint64_t> ticks = ticks_in_trace(c.trace);
  ASSERT_GT(ticks.size(), 100u);
  const uint64_t last_interrupt = parse_trace_line(c.trace.back()).interrupts;
  size_t checked = 0;
  const json* previous = nullptr;
  uint64_t previous_ticks = 0;
  for (const json& frame : c.frames) {
    const uint64_t interrupts = frame.at("timer").at("interrupts").get<uint64_t>();
    if (interrupts + 5 > last_interrupt) break;  // its ticks' phase 5 fell past the trace's end
    const uint64_t ticked = static_cast<uint64_t>(std::upper_bound(ticks.begin(), ticks.end(), interrupts) - ticks.begin());
    ASSERT_EQ(frame.at("timer").at("ticks").get<uint64_t>(), ticked) << "frame " << frame.at("frame");
    const int row = frame.at("row"), tick = frame.at("tick"), order = frame.at("order");
    if (ticked == 0) {
      ASSERT_EQ(row, -1);
    } else if (GetParam().tone) {
      // Speed 6 throughout; the first tick plays row 0 of order 0.
      const uint64_t rows = (ticked - 1) / 6;
      ASSERT_EQ(row, static_cast<int>(rows % 64)) << "frame " << frame.at("frame");
      ASSERT_EQ(order, static_cast<int>(rows / 64 % 2)) << "frame " << frame.at("frame");
      ASSERT_EQ(tick, static_cast<int>((ticked - 1) % 6)) << "frame " << frame.at("frame");
      ASSERT_EQ(frame.at("speed").get<int>(), 6);
    } else if (previous && (*previous).at("row").get<int>() >= 0) {
      // One tick more moves one tick on in the row, or to the start of another row.
      const int before_row = (*previous).at("row"), before_tick = (*previous).at("tick");
      if (ticked == previous_ticks) {
        ASSERT_EQ(row, before_row);
        ASSERT_EQ(tick, before_tick);
      } else if (ticked == previous_ticks + 1) {
        ASSERT_TRUE((row == before_row && tick == before_tick + 1) || tick == 0) << "frame " << frame.at("frame");
      }
    }
    previous = &frame;
    previous_ticks = ticked;
    ++checked;
  }
  EXPECT_GT(checked, c.frames.size() * 9 / 10);
}

// Per voice, what the trace wrote last: the frequency control, and the volume
// as set directly or as the bound of the ramp started last.
struct Written {
  int frequency = -1;
  int volume = -1;       // a direct write, with the ramp stopped
  int ramp_bound = -1;   // the bound a ramp runs to
  int ramp_start = 0, ramp_end = 0;
};

TEST_P(InspectLogPlayback, VoicesHoldWhatTheTraceLastWrote) {
  const Capture& c = run();
  std::map<int, Written> written;
  int voice = 0, reg = 0;
  size_t at = 0, compared = 0;
  for (const json& frame : c.frames) {
    for (size_t n = frame.at("accesses").size(); n > 0; --n, ++at) {
      const TraceLine t = parse_trace_line(c.trace[at]);
      if (t.direction != 'o') continue;
      if (t.port == 0x312) voice = static_cast<int>(t.value);
      if (t.port == 0x313) reg = static_cast<int>(t.value);
      if (t.port != 0x314 && t.port != 0x315) continue;
      Written& w = written[voice];
      const unsigned byte = t.width == 16 ? t.value >> 8 : t.value;
      if (reg == 0x01 && t.width == 16) w.frequency = static_cast<int>(t.value);
      if (reg == 0x09 && t.width == 16) w.volume = static_cast<int>(t.value >> 4), w.ramp_bound = -1;
      if (reg == 0x07) w.ramp_start = static_cast<int>(byte) << 4;
      if (reg == 0x08) w.ramp_end = static_cast<int>(byte) << 4;
      if (reg == 0x0D && (byte & 0x03) == 0) {
        w.ramp_bound = (byte & 0x40) ? w.ramp_start : w.ramp_end;
        w.volume = -1;
      }
    }
    for (const json& v : frame.at("voices")) {
      const auto found = written.find(v.at("voice").get<int>());
      if (found == written.end()) continue;
      const Written& w = found->second;
      const std::string where = "frame " + frame.at("frame").dump() + " voice " + v.at("voice").dump();
      if (w.frequency >= 0) {
        ASSERT_EQ(v.at("frequency_control").get<int>(), w.frequency) << where;
        // The pitch it gives: (FC >> 1) / 512 bytes a frame at the card's rate.
        const double hz = (w.frequency >> 1) / 512.0 * frame.at("output").at("rate_hz").get<double>();
        ASSERT_NEAR(v.at("frequency_hz").get<double>(), hz, 0.02 + hz * 1e-4) << where;
      }
      if (w.volume >= 0 && !v.at("ramping").get<bool>()) {
        ASSERT_EQ(v.at("volume").get<int>(), w.volume) << where;
      }
      if (w.ramp_bound >= 0) {
        if (v.at("ramping").get<bool>()) {
          ASSERT_EQ(v.at("ramp_target").get<int>(), w.ramp_bound) << where;
        } else {  // it stopped short of its bound by less than one step (63)
          ASSERT_LE(std::abs(v.at("volume").get<int>() - w.ramp_bound), 63) << where;
        }
      }
      ++compared;
    }
  }
  EXPECT_GT(compared, 1000u);
}

INSTANTIATE_TEST_SUITE_P(Modules, InspectLogPlayback,
                         ::testing::Values(PlaybackCase{"tone_module", true}, PlaybackCase{"carried_song", false}),
                         [](const ::testing::TestParamInfo<PlaybackCase>& p) { return std::string(p.param.name); });

}  // namespace
