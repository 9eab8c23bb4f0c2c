#include "pc/gf1/gf1_ramp.h"

#include "pc/gf1/gf1_volume.h"

namespace pc {

namespace {

// Ramp control, register 0x0D:
//   bit 0  stopped (status: the chip sets it when the ramp ends)
//   bit 1  stop (written by the program)
//   bit 2  roll-over (concerns the voice's interrupt; not modelled)
//   bit 3  loop: at a bound the ramp goes on instead of stopping
//   bit 4  bidirectional loop: at a bound the direction turns
//   bit 5  interrupt enable (we raise no card interrupts)
//   bit 6  direction: 0 up towards the end bound, 1 down towards the start
//   bit 7  interrupt pending (never set here)
constexpr uint8_t ramp_stopped_bit = 0x01;
constexpr uint8_t ramp_loop_bit = 0x08;
constexpr uint8_t ramp_bidirectional_bit = 0x10;
constexpr uint8_t ramp_down_bit = 0x40;

// Ramp rate, register 0x06: bits 7..6 select the update interval (every
// 1, 8, 64 or 512 frames), bits 5..0 the increment in volume steps.
constexpr uint8_t ramp_increment_mask = 0x3F;

int clamp_volume(int volume) {
  if (volume < 0) return 0;
  if (volume > gf1_volume_max) return gf1_volume_max;
  return volume;
}

}  // namespace

void Gf1Ramp::write_rate(uint8_t value) {
  rate = value;
  frames_since_update = 0;
}

void Gf1Ramp::write_control(uint8_t value) {
  control = value;
  frames_since_update = 0;
}

int Gf1Ramp::step() const {
  const int increment = rate & ramp_increment_mask;
  return (control & ramp_down_bit) != 0 ? -increment : increment;
}

uint64_t Gf1Ramp::updates_to_crossing(int volume) const {
  const int increment = rate & ramp_increment_mask;
  const int lower = start << 4;
  const int upper = end << 4;
  if ((control & ramp_down_bit) != 0) {
    if (volume < lower) return 1;
    if (increment == 0) return ~uint64_t{0};
    return static_cast<uint64_t>((volume - lower) / increment) + 1;
  }
  if (volume > upper) return 1;
  if (increment == 0) return ~uint64_t{0};
  return static_cast<uint64_t>((upper - volume) / increment) + 1;
}

int Gf1Ramp::run(int volume, uint32_t frames) {
  frames_since_update += frames;
  if (frames_since_update < frames_per_update()) return volume;
  frames_since_update = 0;
  return update(volume);
}

// The bound test is strict, and on a crossing without looping the volume keeps
// its last value: real silicon does not snap to the bound. A ramp started with
// the volume already past its bound therefore stops at its first update.
int Gf1Ramp::update(int volume) {
  const int increment = rate & ramp_increment_mask;
  const int lower = start << 4;
  const int upper = end << 4;
  const bool down = (control & ramp_down_bit) != 0;
  const int next = down ? volume - increment : volume + increment;
  const bool crossed = down ? next < lower : next > upper;
  if (!crossed) return next;

  if ((control & ramp_loop_bit) == 0) {
    control |= ramp_stopped_bit;
    return volume;
  }
  // Looping keeps the overshoot, as a voice's position loop does.
  if ((control & ramp_bidirectional_bit) != 0) {
    control ^= ramp_down_bit;
    return clamp_volume(down ? lower + (lower - next) : upper - (next - upper));
  }
  return clamp_volume(down ? upper - (lower - next) : lower + (next - upper));
}

}  // namespace pc
