#include "pc/pit.h"

namespace pc {

uint8_t Pit::in8(uint16_t) {
  // Count read-back is not modelled; nothing here reads it.
  return 0;
}

void Pit::out8(uint16_t port, uint8_t value) {
  if (port == pit_control_port) {
    // Bits 7..6 select the channel, 5..4 the access mode (0 latches the
    // count, which leaves the channel as it is; 3 = low then high byte).
    const bool channel0 = (value >> 6) == 0;
    const bool latch = ((value >> 4) & 3) == 0;
    if (channel0 && !latch) {
      expect_high_byte_ = false;
      reset_by_control_ = true;
      counting_ = false;
      has_pending_ = false;
    }
    return;
  }
  if (port != pit_channel0_port) return;
  if (!expect_high_byte_) {
    low_byte_ = value;
    expect_high_byte_ = true;
    return;
  }
  expect_high_byte_ = false;
  const uint16_t count = static_cast<uint16_t>(low_byte_ | (value << 8));
  if (reset_by_control_) {
    // Counted from the next input clock on: the period ends at the
    // divisor-th clock after the write.
    reset_by_control_ = false;
    current_ = count;
    counting_ = true;
    period_start_ = now_ / time_units_per_pit_clock * time_units_per_pit_clock;
    return;
  }
  pending_ = count;
  has_pending_ = true;
}

void Pit::end_period() {
  period_start_ += period();
  if (has_pending_) {
    current_ = pending_;
    has_pending_ = false;
  }
}

}  // namespace pc
