// Host cost of the timer handler's four kinds of work, on the emulated PC with
// its UltraSound: a row tick, a tick of running effects, phase 4 and phase 5,
// with 4 and with 8 channels, and the port accesses each call makes.
#include <benchmark/benchmark.h>

#include <memory>

#include "card/card_control.h"
#include "card/gus.h"
#include "card/tables.h"
#include "card/voice_update.h"
#include "host/shared/powered_pc.h"
#include "module/sample_table.h"
#include "player/row_processing.h"
#include "player/song_state.h"
#include "player/tick_effects.h"
#include "player/timer_service.h"

namespace {

constexpr uint16_t pattern_paragraph = 0x3000;

class PortCounter : public pc::PortObserver {
 public:
  void on_port_access(pc::PortDirection, int, uint16_t, uint16_t) override { ++count; }
  uint64_t count = 0;
};

// A started card, samples in the table, and one pattern in which every cell
// starts a note with a sample and a vibrato: the busiest row there is.
struct Bench {
  host::PoweredPc pc;
  PortCounter ports;

  explicit Bench(uint16_t channels) {
    song = SongState{};
    sample_table = SampleTable{};
    gus_port = 0x210;
    card_init();
    song_reset();
    song.channel_count = channels;
    song.master_volume = channels == 8 ? 32 : 64;
    song.song_length = 1;
    song.pattern_seg = pattern_paragraph;
    for (uint8_t s = 1; s <= 8; ++s) {
      sample_table.sample_dram_address[s - 1] = 0x1000u * s;
      sample_table.sample_length[s - 1] = 3000;
      sample_table.sample_volume[s - 1] = 48;
      sample_table.sample_loop_start[s - 1] = 1000;
      sample_table.sample_loop_length[s - 1] = 2000;
    }
    uint8_t* cells = pc.machine.memory().at(static_cast<uint32_t>(pattern_paragraph) << 4);
    for (int row = 0; row < 64; ++row) {
      for (int c = 0; c < channels; ++c) {
        uint8_t* cell = cells + (row * channels + c) * 4;
        const uint8_t sample = static_cast<uint8_t>(1 + (row + c) % 8);
        cell[0] = 0x01;  // period 428 (0x1AC)
        cell[1] = 0xAC;
        cell[2] = static_cast<uint8_t>((sample << 4) | 0x4);
        cell[3] = 0x48;
      }
    }
    pc.machine.bus().set_observer(&ports);
  }
  ~Bench() { pc.machine.bus().set_observer(nullptr); }

  // Every channel restarting on a new sample, or switching to one in place:
  // the two longest voice sequences.
  void request(uint16_t trigger) {
    for (uint16_t c = 0; c < song.channel_count; ++c) {
      Channel& ch = song.channels[c];
      ch.trigger = trigger;
      ch.sample = 2;
      ch.prev_sample = 1;
      ch.sample_end = 3000;
      ch.loop_start = 1000;
      ch.voice_mode = 8;
      ch.volume = 40;
      ch.volume_prev = 10;
      ch.frequency = 276;
    }
  }
};

void report_ports(benchmark::State& state, const Bench& bench, uint64_t before) {
  state.counters["ports_per_call"] =
      static_cast<double>(bench.ports.count - before) / static_cast<double>(state.iterations());
}

void BM_RowTick(benchmark::State& state) {
  // The machine is too large for the stack.
  const auto owned = std::make_unique<Bench>(static_cast<uint16_t>(state.range(0)));
  Bench& bench = *owned;
  const uint64_t before = bench.ports.count;
  for (auto _ : state) {
    song.tick_countdown = 1;
    sequencer_tick();
  }
  report_ports(state, bench, before);
}

void BM_EffectTick(benchmark::State& state) {
  // The machine is too large for the stack.
  const auto owned = std::make_unique<Bench>(static_cast<uint16_t>(state.range(0)));
  Bench& bench = *owned;
  sequencer_tick();  // one row: every channel plays a note with vibrato 0x48
  const uint64_t before = bench.ports.count;
  for (auto _ : state) {
    song.tick_countdown = 2;
    sequencer_tick();
  }
  report_ports(state, bench, before);
}

void BM_Phase4(benchmark::State& state) {
  // The machine is too large for the stack.
  const auto owned = std::make_unique<Bench>(static_cast<uint16_t>(state.range(0)));
  Bench& bench = *owned;
  const uint64_t before = bench.ports.count;
  for (auto _ : state) {
    bench.request(2);
    voice_phase4();
  }
  report_ports(state, bench, before);
}

void BM_Phase5(benchmark::State& state) {
  // The machine is too large for the stack.
  const auto owned = std::make_unique<Bench>(static_cast<uint16_t>(state.range(0)));
  Bench& bench = *owned;
  const uint16_t trigger = static_cast<uint16_t>(state.range(1));
  const uint64_t before = bench.ports.count;
  for (auto _ : state) {
    bench.request(trigger);
    voice_phase5();
  }
  report_ports(state, bench, before);
}

// The whole handler as the machine enters it, averaged over the interrupts of
// one row of the busy pattern at tempo 125 (a row tick, five effect ticks, six
// of each phase and the idle ones), the card's sound rendering included.
void BM_TimerIsrPerInterrupt(benchmark::State& state) {
  // The machine is too large for the stack.
  const auto owned = std::make_unique<Bench>(static_cast<uint16_t>(state.range(0)));
  Bench& bench = *owned;
  timer_start();
  bench.pc.machine.run_interrupts(21);
  const uint64_t before = bench.ports.count;
  for (auto _ : state) bench.pc.machine.run_interrupts(1);
  report_ports(state, bench, before);
  timer_stop();
}

}  // namespace

BENCHMARK(BM_RowTick)->Arg(4)->Arg(8);
BENCHMARK(BM_EffectTick)->Arg(4)->Arg(8);
BENCHMARK(BM_Phase4)->Arg(4)->Arg(8);
BENCHMARK(BM_Phase5)->ArgNames({"channels", "trigger"})->Args({4, 2})->Args({8, 2})->Args({4, 1})->Args({8, 1});
BENCHMARK(BM_TimerIsrPerInterrupt)->Arg(4)->Arg(8);

BENCHMARK_MAIN();
