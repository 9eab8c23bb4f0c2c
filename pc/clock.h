// Emulated time. The PIT counts 1,193,182 clocks a second; the GF1 produces one
// output frame every N voice slots of 16 clocks at 9.8784 MHz (617,400 / N
// frames a second). One time unit is 1/617,400 of a PIT clock, so that every
// PIT period and every GF1 frame falls on a whole number of units and hours of
// play never drift.
#pragma once

#include <cstdint>

namespace pc {

using Time = uint64_t;  // time units since power-on

constexpr uint64_t pit_clocks_per_second = 1'193'182;
constexpr uint64_t time_units_per_pit_clock = 617'400;
constexpr uint64_t time_units_per_second = pit_clocks_per_second * time_units_per_pit_clock;
// A GF1 frame with N active voices lasts N * 16 clocks of 9,878,400 Hz, which is
// exactly N * pit_clocks_per_second time units.
constexpr uint64_t time_units_per_gf1_voice_slot = pit_clocks_per_second;
constexpr uint64_t gf1_voice_slots_per_second = 617'400;

// `count` events of a clock that ticks `per_second` times a second, in time
// units, rounded down; exact (no overflow) for per_second up to 2.5e7.
constexpr Time time_of(uint64_t count, uint64_t per_second) {
  return count / per_second * time_units_per_second + count % per_second * time_units_per_second / per_second;
}

}  // namespace pc
