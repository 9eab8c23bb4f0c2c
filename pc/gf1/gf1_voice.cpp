#include "pc/gf1/gf1_voice.h"

#include <algorithm>

#include "pc/gf1/gf1_mix.h"
#include "pc/gf1/gf1_registers.h"
#include "pc/gf1/gf1_volume.h"

namespace pc {

namespace {

// Voice control, register 0x00:
//   bit 0  stopped (status: the chip sets it at the end of a one-shot play)
//   bit 1  stop (written by the program); the voice moves only when bits
//          0 and 1 are both 0, but a stopped voice still sounds
//   bit 2  16-bit data (not modelled: samples are always bytes)
//   bit 3  loop enable
//   bit 4  bidirectional loop: at a loop bound the direction turns
//   bit 5  wave interrupt enable (we raise no card interrupts)
//   bit 6  direction: 1 = backwards (the chip flips it in bidirectional loops)
//   bit 7  interrupt pending (never set here)
constexpr uint8_t voice_stopped_bit = 0x01;
constexpr uint8_t voice_loop_bit = 0x08;
constexpr uint8_t voice_bidirectional_bit = 0x10;
constexpr uint8_t voice_backward_bit = 0x40;

// Address registers, high word: bits 12..0 are address bits 19..7. Low word:
// bits 15..9 address bits 6..0, then the fraction: 4 bits (8..5) for the loop
// start and end, 9 bits (8..0) for the current position. In 1/512 byte the
// high word is bits 28..16 and the low word bits 15..0.
constexpr uint32_t address_high_mask = 0x1FFF;
constexpr uint32_t bound_low_mask = 0xFFE0;
constexpr uint32_t position_low_mask = 0xFFFF;

constexpr uint64_t never = ~uint64_t{0};

uint32_t with_high(uint32_t address, uint16_t value) {
  return (address & 0xFFFF) | ((value & address_high_mask) << 16);
}

uint32_t with_low(uint32_t address, uint16_t value, uint32_t low_mask) {
  return (address & ~uint32_t{0xFFFF}) | (value & low_mask);
}

uint32_t wrap_position(int64_t position) {
  return static_cast<uint32_t>(position) & gf1_position_mask;
}

void mix_constant(int32_t* left, int32_t* right, uint32_t frames, int32_t left_value,
                  int32_t right_value) {
  for (uint32_t i = 0; i < frames; ++i) {
    left[i] += left_value;
    right[i] += right_value;
  }
}

}  // namespace

void Gf1Voice::write(uint8_t reg, uint16_t value) {
  const auto byte = static_cast<uint8_t>(value);
  switch (reg) {
    case gf1::reg_voice_control: control = byte; break;
    case gf1::reg_frequency_control: frequency = value; break;
    case gf1::reg_loop_start_high: loop_start = with_high(loop_start, value); break;
    case gf1::reg_loop_start_low: loop_start = with_low(loop_start, value, bound_low_mask); break;
    case gf1::reg_end_high: end = with_high(end, value); break;
    case gf1::reg_end_low: end = with_low(end, value, bound_low_mask); break;
    case gf1::reg_ramp_rate: ramp.write_rate(byte); break;
    case gf1::reg_ramp_start: ramp.start = byte; break;
    case gf1::reg_ramp_end: ramp.end = byte; break;
    // Bits 3..0 are not stored.
    case gf1::reg_current_volume: volume = value >> 4; break;
    case gf1::reg_position_high: position = with_high(position, value); break;
    case gf1::reg_position_low: position = with_low(position, value, position_low_mask); break;
    // Bits 3..0: 0 is full left, 15 full right.
    case gf1::reg_pan_position: pan = byte & 0x0F; break;
    case gf1::reg_ramp_control: ramp.write_control(byte); break;
    default: break;
  }
  held_valid_ = false;
  crossing_known_ = false;
}

uint16_t Gf1Voice::read(uint8_t reg) const {
  switch (reg) {
    case gf1::reg_voice_control: return control;
    case gf1::reg_frequency_control: return frequency;
    case gf1::reg_loop_start_high: return static_cast<uint16_t>(loop_start >> 16);
    case gf1::reg_loop_start_low: return static_cast<uint16_t>(loop_start);
    case gf1::reg_end_high: return static_cast<uint16_t>(end >> 16);
    case gf1::reg_end_low: return static_cast<uint16_t>(end);
    case gf1::reg_ramp_rate: return ramp.rate;
    case gf1::reg_ramp_start: return ramp.start;
    case gf1::reg_ramp_end: return ramp.end;
    case gf1::reg_current_volume: return static_cast<uint16_t>(volume << 4);
    case gf1::reg_position_high: return static_cast<uint16_t>(position >> 16);
    case gf1::reg_position_low: return static_cast<uint16_t>(position);
    case gf1::reg_pan_position: return pan;
    case gf1::reg_ramp_control: return ramp.control;
    default: return 0;
  }
}

int32_t Gf1Voice::sample(const uint8_t* dram) const { return gf1_interpolate(dram, position); }

// How many frames run until (and including) the one whose move crosses the
// bound ahead: the end going forwards, the loop start going backwards. Both
// tests are strict, so a voice may rest exactly on its bound.
uint64_t Gf1Voice::frames_to_crossing() const {
  const uint32_t step = frequency >> 1;
  if ((control & voice_backward_bit) == 0) {
    if (position > end) return 1;
    if (step == 0) return never;
    return (end - position) / step + 1;
  }
  if (position < loop_start) return 1;
  if (step == 0) return never;
  return (position - loop_start) / step + 1;
}

// Moves the voice `frames` steps; with `crossing` the last step crosses its
// bound. A loop keeps the overshoot; a one-shot play stays at its last
// position and stops.
void Gf1Voice::move(uint32_t frames, bool crossing) {
  const int64_t step = frequency >> 1;
  const bool backward = (control & voice_backward_bit) != 0;
  const int64_t delta = backward ? -step : step;
  const int64_t last = static_cast<int64_t>(position) + delta * (frames - 1);
  const int64_t next = last + delta;
  if (!crossing) {
    position = wrap_position(next);
    return;
  }
  if ((control & voice_loop_bit) == 0) {
    position = wrap_position(last);
    control |= voice_stopped_bit;
    return;
  }
  const int64_t start = loop_start;
  const int64_t stop = end;
  if ((control & voice_bidirectional_bit) != 0) {
    control ^= voice_backward_bit;
    position = wrap_position(backward ? start + (start - next) : stop - (next - stop));
  } else {
    position = wrap_position(backward ? stop - (start - next) : start + (next - stop));
  }
}

// What a voice at rest adds to every frame is kept until one of its registers
// or DRAM is written.
void Gf1Voice::find_held_output(const uint8_t* dram, uint64_t dram_writes) {
  const int32_t s = sample(dram);
  held_left_ = gf1_side_level(volume, pan).apply(s);
  held_right_ = gf1_side_level(volume, gf1_pan_muted_index - pan).apply(s);
  held_dram_writes_ = dram_writes;
  held_valid_ = true;
}

// Frames at one level: the volume does not change before the last of them.
void Gf1Voice::run_steady(Gf1Mix& mix, size_t offset, uint32_t frames, const uint8_t* dram) const {
  const Gf1Level left = gf1_side_level(volume, pan);
  const Gf1Level right = gf1_side_level(volume, gf1_pan_muted_index - pan);
  if (left.silent() && right.silent()) return;
  if (moving()) {
    const uint32_t step = frequency >> 1;
    const uint32_t delta = (control & voice_backward_bit) != 0 ? 0u - step : step;
    gf1_mix_moving(mix.left + offset, mix.right + offset, frames, dram, position, delta, left, right);
  } else {
    const int32_t s = sample(dram);
    mix_constant(mix.left + offset, mix.right + offset, frames, left.apply(s), right.apply(s));
  }
}

// Frames of a ramp that steps every frame, until `frames` have run or the
// ramp crosses its bound. Frame i sounds at the volume before its own step.
// Returns the frames run. The position is left to move(), which repeats the
// same steps.
uint32_t Gf1Voice::run_ramping(Gf1Mix& mix, size_t offset, uint32_t frames, const uint8_t* dram,
                               bool mixing) {
  const uint64_t to_crossing = ramp.updates_to_crossing(volume);
  const auto count = static_cast<uint32_t>(std::min<uint64_t>(frames, to_crossing));
  const int step = ramp.step();
  if (mixing) {
    const bool moves = moving();
    const uint32_t advance = frequency >> 1;
    const uint32_t delta = !moves ? 0u : (control & voice_backward_bit) != 0 ? 0u - advance : advance;
    const int right_pan = gf1_pan_muted_index - pan;
    uint32_t p = position;
    int v = volume;
    for (uint32_t i = 0; i < count; ++i) {
      const int32_t s = gf1_interpolate(dram, p);
      mix.left[offset + i] += gf1_side_level(v, pan).apply(s);
      mix.right[offset + i] += gf1_side_level(v, right_pan).apply(s);
      p += delta;
      v += step;
    }
  }
  if (count == to_crossing) {
    volume += step * static_cast<int>(count - 1);
    volume = ramp.run(volume, 1);  // the crossing update: stops or loops
  } else {
    volume += step * static_cast<int>(count);
  }
  return count;
}

void Gf1Voice::run(Gf1Mix& mix, size_t frames, const uint8_t* dram, uint64_t dram_writes,
                   bool mixing) {
  if (at_rest()) {
    if (mixing) hold(mix, dram, dram_writes);
    return;
  }
  held_valid_ = false;
  size_t done = 0;
  uint64_t to_crossing = crossing_known_ ? frames_to_crossing_ : moving() ? frames_to_crossing() : never;
  while (done < frames) {
    const bool ramping = ramp.running();
    if (!moving() && !ramping) {
      // It came to rest during this run.
      if (mixing) run_steady(mix, done, static_cast<uint32_t>(frames - done), dram);
      break;
    }
    // Up to the frame whose move crosses a bound, or the ramp's next step.
    const auto limit = static_cast<uint32_t>(std::min<uint64_t>(frames - done, to_crossing));
    uint32_t ran = 0;
    if (ramping && ramp.frames_per_update() == 1) {
      ran = run_ramping(mix, done, limit, dram, mixing);
    } else {
      ran = ramping ? std::min(limit, ramp.frames_to_update()) : limit;
      if (mixing) run_steady(mix, done, ran, dram);
      if (ramping) volume = ramp.run(volume, ran);
    }
    if (moving()) {
      const bool crossing = ran == to_crossing;
      move(ran, crossing);
      if (crossing) {
        to_crossing = moving() ? frames_to_crossing() : never;
      } else if (to_crossing != never) {
        to_crossing -= ran;
      }
    }
    done += ran;
  }
  frames_to_crossing_ = to_crossing;
  crossing_known_ = true;
}

}  // namespace pc
