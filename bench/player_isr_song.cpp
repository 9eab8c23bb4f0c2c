// The timer interrupt handler's host time per call over the whole carried
// song, as the real program plays it (paced as capture mode paces it, the
// machine's lock in use as in a window): every call timed on its own and
// sorted by kind (row tick, effect tick, phase 4, phase 5, the others), with
// the slowest call of each kind. The frames the card owes from before an
// interrupt are made before its handler starts, so a call's time is the
// handler's own work and the port accesses it makes. Pass 1 is the song from
// the program's start (each piece of code and data met for the first time);
// pass 2 is its repeat that follows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "driver/program.h"
#include "host/shared/powered_pc.h"
#include "player/song_state.h"
#include "player/timer_service.h"
#include "tests/support/machine_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

enum Kind { row_tick, effect_tick, phase4, phase5, other, kinds };
constexpr std::array<const char*, kinds> kind_names = {"row_tick", "effect_tick", "phase4", "phase5", "other"};

// What the handler will do on this call, from the song's state before it.
Kind kind_of_next_call() {
  const bool tick = static_cast<uint32_t>(song.tick_accum + song.tick_step) < song.tick_accum;
  if (tick) return song.tick_countdown == 1 ? row_tick : effect_tick;
  const uint16_t ms = static_cast<uint16_t>(song.ms_since_tick + 1);
  return ms == 4 ? phase4 : ms == 5 ? phase5 : other;
}

constexpr double song_seconds = 122;  // the carried song lasts 121 s

void BM_TimerIsrWholeSong(benchmark::State& state) {
  const auto pass = static_cast<uint64_t>(state.range(0));
  std::array<std::vector<double>, kinds> times;  // microseconds
  for (auto _ : state) {
    for (auto& t : times) t.clear();
    test::reset_system_records();
    auto pc = std::make_unique<host::PoweredPc>();
    pc::Machine& machine = pc->machine;
    // The program installs timer_isr at this address; the stand-in times it.
    const uint32_t isr = pc->door.far_address_of(timer_isr);
    const pc::Time from = pc::time_of(static_cast<uint64_t>(song_seconds) * (pass - 1), 1);
    machine.handlers().install(isr, [&] {
      machine.render_due_frames();
      const Kind kind = kind_of_next_call();
      const auto start = Clock::now();
      timer_isr();
      const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
      if (machine.now() >= from) times[kind].push_back(us);
    });
    const pc::Time end = pc::time_of(static_cast<uint64_t>(song_seconds) * pass, 1);
    uint64_t frame = 0;
    pc->door.set_keystroke_hook([&] {
      ++frame;
      machine.run_until(std::min(pc::time_of(frame, 70), end));
      if (machine.now() >= end && machine.bios().keys_waiting() == 0) machine.bios().push_key(host::host_end_key);
    });
    program_main();
    pc->door.set_keystroke_hook(nullptr);
  }
  for (int k = 0; k < kinds; ++k) {
    std::vector<double>& t = times[k];
    if (t.empty()) continue;
    std::sort(t.begin(), t.end());
    double sum = 0;
    for (const double v : t) sum += v;
    const std::string name = kind_names[k];
    state.counters[name + "_calls"] = static_cast<double>(t.size());
    state.counters[name + "_mean_us"] = sum / static_cast<double>(t.size());
    state.counters[name + "_p999_us"] = t[std::min(t.size() - 1, t.size() * 999 / 1000)];
    state.counters[name + "_max_us"] = t.back();
    // The ten slowest, for a look at where the tail lies.
    if (std::getenv("DEMO_ISR_TAIL")) {
      std::fprintf(stderr, "%s slowest:", kind_names[k]);
      for (size_t i = t.size() > 10 ? t.size() - 10 : 0; i < t.size(); ++i) std::fprintf(stderr, " %.2f", t[i]);
      std::fprintf(stderr, "\n");
    }
  }
}
BENCHMARK(BM_TimerIsrWholeSong)->ArgName("pass")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
