// What the inspector costs a frame, against the 14.3 ms of a frame at 70 Hz:
// - the song played for 10 s in capture stepping, plain and with the
//   inspector attached taking a snapshot at every frame (and writing it as
//   JSON, as --inspect-log does): the difference is its whole cost, of which
//   the snapshot and the JSON are timed on their own;
// - the window's picture presented with and without the panels, on SDL's
//   software renderer (SDL_VIDEODRIVER=dummy, so no display is needed; a
//   GPU renderer draws the same lists faster).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "driver/program.h"
#include "host/shared/capture_clock.h"
#include "host/shared/powered_pc.h"
#include "host/shared/frame_pixels.h"
#include "host/window/screen.h"
#include "host/window/sdl_library.h"
#include "host/shared/machine_inspector.h"
#include "host/shared/snapshot_json.h"
#include "host/window/inspector_window.h"
#include "tests/support/machine_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double frame_budget_ms = 1000.0 / 70;
constexpr double seconds = 10;

struct Timing {
  double snapshot_ms = 0, json_ms = 0;
  uint64_t frames = 0;
};

// The song for `seconds` in capture stepping; with `inspect`, a snapshot and
// its JSON line at every frame.
Timing play(bool inspect, host::MachineSnapshot* keep = nullptr, uint64_t keep_frame = 0) {
  test::reset_system_records();
  host::PoweredPc pc;
  pc.machine.lock().set_single_thread(true);
  host::MachineInspector inspector(pc.machine);
  if (inspect) inspector.attach(nullptr, nullptr);
  host::CaptureClock clock(pc.machine, seconds, 70);
  host::MachineSnapshot snapshot;
  std::string line;
  Timing t;
  pc.door.set_keystroke_hook([&] {
    if (inspect) {
      const auto a = Clock::now();
      inspector.take(clock.frame() + 1, snapshot);
      const auto b = Clock::now();
      line.clear();
      host::append_snapshot_json(snapshot, true, line);
      const auto c = Clock::now();
      // The first frame holds start-up's upload of the samples: not a frame of play.
      if (clock.frame() > 0) {
        t.snapshot_ms += std::chrono::duration<double, std::milli>(b - a).count();
        t.json_ms += std::chrono::duration<double, std::milli>(c - b).count();
        ++t.frames;
      }
      if (keep && clock.frame() + 1 == keep_frame) *keep = snapshot;
    }
    clock.step();
    if (clock.at_end()) clock.press_end_key();
  });
  program_main();
  pc.door.set_keystroke_hook(nullptr);
  inspector.detach();
  return t;
}

void BM_Play10s(benchmark::State& state) {
  const bool inspect = state.range(0) != 0;
  Timing total;
  for (auto _ : state) {
    const Timing t = play(inspect);
    total.snapshot_ms += t.snapshot_ms;
    total.json_ms += t.json_ms;
    total.frames += t.frames;
  }
  state.SetLabel(inspect ? "inspector attached, a snapshot and its JSON every frame" : "plain");
  if (inspect && total.frames > 0) {
    state.counters["snapshot_us_per_frame"] = total.snapshot_ms * 1000 / static_cast<double>(total.frames);
    state.counters["json_us_per_frame"] = total.json_ms * 1000 / static_cast<double>(total.frames);
    state.counters["snapshot_share_of_budget_pct"] =
        total.snapshot_ms / static_cast<double>(total.frames) / frame_budget_ms * 100;
  }
}
BENCHMARK(BM_Play10s)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The window on SDL's dummy display with its software renderer.
class DummyScreen {
 public:
  DummyScreen() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    ok_ = screen_.open(false);
  }
  bool ok() const { return ok_; }
  host::Screen& screen() { return screen_; }

 private:
  host::Screen screen_;
  bool ok_ = false;
};

void BM_PresentFrame(benchmark::State& state) {
  const bool panels = state.range(0) != 0;
  static host::MachineSnapshot snapshot;
  static const bool played = (play(true, &snapshot, 300), true);  // the snapshot of frame 300
  (void)played;
  DummyScreen dummy;
  if (!dummy.ok()) {
    state.SkipWithError("no SDL display (dummy driver)");
    return;
  }
  host::Screen& screen = dummy.screen();
  std::vector<uint8_t> rgba(pc::vga_frame_bytes * 4, 0x80);
  host::InspectorWindow window(screen.window(), screen.renderer());
  if (panels) {
    // As the window grows when the panels open: the picture keeps its size.
    host::sdl.SDL_SetWindowSize(screen.window(), 960 + host::inspector_panel_width, 720);
    screen.resized();
    screen.set_panel_width(host::inspector_panel_width);
    for (int i = 0; i < 100; ++i) {
      host::MachineSnapshot copy = snapshot;
      window.add(copy);  // a full timeline
    }
  }
  double drawing_ms = 0;
  for (auto _ : state) {
    screen.show(rgba.data(), [&] {
      if (!panels) return;
      const auto start = Clock::now();
      window.draw(960, host::inspector_panel_width, 720);
      drawing_ms += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    });
  }
  state.SetLabel(panels ? "picture and panels" : "picture");
  if (panels) {
    const double per_frame = drawing_ms / static_cast<double>(state.iterations());
    state.counters["panels_us_per_frame"] = per_frame * 1000;
    state.counters["panels_share_of_budget_pct"] = per_frame / frame_budget_ms * 100;
  }
}
BENCHMARK(BM_PresentFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
