#include "pc/pit.h"

namespace pc {

uint8_t Pit::in8(uint16_t) {
  // Count read-back is not modelled; nothing here reads it.
  return 0;
}

void Pit::out8(uint16_t port, uint8_t value) {
  if (port == pit_control_port) {
    // Bits 7..6 select the channel, 5..4 the access mode (3 = low then high).
    if ((value >> 6) == 0) expect_high_byte_ = false;
    return;
  }
  if (port != pit_channel0_port) return;
  if (!expect_high_byte_) {
    low_byte_ = value;
    expect_high_byte_ = true;
    return;
  }
  expect_high_byte_ = false;
  pending_ = static_cast<uint16_t>(low_byte_ | (value << 8));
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
