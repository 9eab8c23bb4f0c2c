// Windowed mode's sound path: the real program's foreground on this thread at
// 70 frames a second, the machine's time run by the audio device's callbacks
// on SDL's audio thread, as in a window (without the picture). Unless
// SDL_AUDIODRIVER says otherwise it uses SDL's dummy driver, which asks for a
// buffer each buffer period as a device does. DEMO_WINDOW_AUDIO_SECONDS sets
// the length of the run (10 s; the soak figure of the README uses 600).
//
// "latency_ms" is the device's buffer plus the most that our stream held
// after a callback; "late_callbacks" counts callbacks that came more than two
// buffer periods after the one before (the device may have run dry).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include "driver/program.h"
#include "host/shared/powered_pc.h"
#include "host/window/audio_output.h"
#include "host/window/sdl_library.h"
#include "tests/support/machine_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int device_buffer_frames = 256;  // as host/window/window_session.cpp asks for
constexpr int frames_per_second = 70;

double run_seconds() {
  const char* setting = std::getenv("DEMO_WINDOW_AUDIO_SECONDS");
  const double seconds = setting ? std::atof(setting) : 0;
  return seconds > 0 ? seconds : 10;
}

void BM_WindowAudio(benchmark::State& state) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const auto length = std::chrono::duration<double>(run_seconds());
  for (auto _ : state) {
    test::reset_system_records();
    auto pc = std::make_unique<host::PoweredPc>();
    host::AudioOutput audio(pc->machine);
    if (!audio.start(device_buffer_frames)) {
      state.SkipWithError(("no audio device: " + audio.error()).c_str());
      audio.stop();
      break;
    }
    const auto start = Clock::now();
    auto next_frame = start;
    bool pressed = false;
    pc->door.set_keystroke_hook([&] {
      next_frame += std::chrono::nanoseconds(1'000'000'000 / frames_per_second);
      std::this_thread::sleep_until(next_frame);
      if (!pressed && Clock::now() - start >= length) {
        std::lock_guard guard(pc->machine.lock());
        pc->machine.bios().push_key(host::host_end_key);
        pressed = true;
      }
    });
    program_main();
    audio.stop();
    pc->door.set_keystroke_hook(nullptr);

    const double rate = audio.device_rate();
    state.counters["device_rate_hz"] = rate;
    state.counters["device_buffer_ms"] = 1000.0 * audio.device_buffer_frames() / rate;
    state.counters["held_max_ms"] = 1000.0 * audio.max_held_frames() / rate;
    state.counters["latency_ms"] = 1000.0 * (audio.device_buffer_frames() + audio.max_held_frames()) / rate;
    state.counters["callbacks"] = static_cast<double>(audio.callbacks());
    state.counters["late_callbacks"] = static_cast<double>(audio.late_callbacks());
    state.counters["callback_max_us"] = static_cast<double>(audio.max_callback_ns()) / 1000.0;
    state.counters["seconds"] = std::chrono::duration<double>(Clock::now() - start).count();
  }
  host::quit_sdl();
}
BENCHMARK(BM_WindowAudio)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
