// Host cost of the emulated GF1's output: one second of frames with 20 active
// voices (30,870 frames), of which 4 or all 20 play looped samples (0 and 1
// show the fixed cost), rendered in one call, in 20 ms pieces (a tick) or in
// 1 ms pieces as the machine asks for them between timer interrupts.
// "x_real_time" is seconds of output per second of host time.
//
// The "Player" variant adds what the program does to its voices: every 20 ms
// a tick restarts the playing voices, with a ramp down 4 ms after it and a
// stop, reposition, ramp up and start 1 ms later.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "pc/clock.h"
#include "pc/gf1/gf1.h"

namespace {

constexpr uint16_t gus = 0x210;
constexpr size_t frames_per_second = 30870;
constexpr size_t frames_per_ms = 31;  // 30.87; close enough for a host benchmark

class Card {
 public:
  explicit Card(int playing) : playing_(playing) {
    write8(0x4C, 0x01);
    write8(0x0E, 0xD3);
    write8(0x4C, 0x07);
    gf1_.out8(gus, 0x01);
    // Eight looped samples of 4 KiB, each with its last byte once more.
    for (uint32_t address = 0; address < 8 * 4097; ++address) {
      poke(address, static_cast<uint8_t>((address * 7 + (address >> 5) * 13) & 0xFF));
    }
    for (int v = 0; v < 20; ++v) {
      select(v);
      write8(0x00, 0x03);
      write8(0x0D, 0x03);
      write8(0x06, 0x3F);
      write16(0x09, 0x4E20);
      write8(0x0C, (v & 1) != 0 ? 12 : 3);
    }
    for (int v = 0; v < playing_; ++v) restart(v);
  }

  void render(std::vector<int16_t>& out, size_t frames) { gf1_.render(out.data(), frames); }

  // Phase 4: fade out towards 0x4E20.
  void fade(int v) {
    select(v);
    ramp(0xD800, 0x4E20);
  }
  // Phase 5: stop, reposition, ramp up, frequency, then start.
  void restart(int v) {
    const uint32_t sample = 4097u * static_cast<uint32_t>(v % 8);
    select(v);
    write8(0x00, 0x03);
    address(0x0A, sample);
    address(0x04, sample + 4095);
    address(0x02, sample + 1024);
    write8(0x00, 0x03);
    ramp(0x4E20, 0xD800);
    write16(0x01, static_cast<uint16_t>(130 + 37 * v));
    write8(0x00, 0x08);
  }
  int playing() const { return playing_; }

 private:
  void select(int v) { gf1_.out8(gus + 0x102, static_cast<uint8_t>(v)); }
  void write8(uint8_t reg, uint8_t value) {
    gf1_.out8(gus + 0x103, reg);
    gf1_.out8(gus + 0x105, value);
  }
  void write16(uint8_t reg, uint16_t value) {
    gf1_.out8(gus + 0x103, reg);
    gf1_.out16(gus + 0x104, value);
  }
  void poke(uint32_t addr, uint8_t value) {
    write16(0x43, static_cast<uint16_t>(addr));
    write8(0x44, static_cast<uint8_t>(addr >> 16));
    gf1_.out8(gus + 0x107, value);
  }
  void address(uint8_t high_reg, uint32_t addr) {
    write16(high_reg, static_cast<uint16_t>(addr >> 7));
    write16(static_cast<uint8_t>(high_reg + 1), static_cast<uint16_t>((addr & 0x7F) << 9));
  }
  void ramp(uint16_t from, uint16_t to) {
    write8(0x0D, 0x03);
    write16(0x07, from < to ? from : to);
    write16(0x08, from < to ? to : from);
    write8(0x0D, from < to ? 0x00 : 0x40);
  }

  pc::Gf1 gf1_{gus};
  int playing_;
};

void report(benchmark::State& state) {
  state.counters["x_real_time"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate);
}

// Args: playing voices, frames per render call.
void BM_Gf1RenderSecond(benchmark::State& state) {
  Card card(static_cast<int>(state.range(0)));
  const auto piece = static_cast<size_t>(state.range(1));
  std::vector<int16_t> out(2 * piece);
  for (auto _ : state) {
    for (size_t done = 0; done < frames_per_second; done += piece) {
      card.render(out, std::min(piece, frames_per_second - done));
    }
    benchmark::DoNotOptimize(out.data());
  }
  report(state);
}
BENCHMARK(BM_Gf1RenderSecond)
    ->ArgNames({"playing", "frames_per_call"})
    ->Args({0, frames_per_ms})
    ->Args({1, frames_per_ms})
    ->Args({4, frames_per_second})
    ->Args({4, frames_per_ms})
    ->Args({4, 20 * frames_per_ms})
    ->Args({20, frames_per_second})
    ->Args({20, frames_per_ms});

// Args: playing voices. Rendered in 1 ms pieces with the player's writes.
void BM_Gf1RenderSecondPlayer(benchmark::State& state) {
  Card card(static_cast<int>(state.range(0)));
  std::vector<int16_t> out(2 * frames_per_ms);
  int ms = 0;
  for (auto _ : state) {
    for (size_t done = 0; done < frames_per_second; done += frames_per_ms) {
      const int since_tick = ms++ % 20;
      for (int v = 0; v < card.playing(); ++v) {
        if (since_tick == 4) card.fade(v);
        if (since_tick == 5) card.restart(v);
      }
      card.render(out, std::min(frames_per_ms, frames_per_second - done));
    }
    benchmark::DoNotOptimize(out.data());
  }
  report(state);
}
BENCHMARK(BM_Gf1RenderSecondPlayer)->ArgNames({"playing"})->Arg(4)->Arg(8)->Arg(20);

}  // namespace

BENCHMARK_MAIN();
