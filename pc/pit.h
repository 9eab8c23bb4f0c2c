// 8253/8254 interval timer, channel 0 only: its output drives IRQ 0.
#pragma once

#include <cstdint>

#include "pc/clock.h"
#include "pc/port_device.h"

namespace pc {

constexpr uint16_t pit_channel0_port = 0x40;
constexpr uint16_t pit_control_port = 0x43;

class Pit : public PortDevice {
 public:
  // Ports 0x40..0x43. Control word 0x36: channel 0, low byte then high byte,
  // mode 3, binary. Other channels and modes are accepted and ignored.
  uint8_t in8(uint16_t port) override;
  void out8(uint16_t port, uint8_t value) override;

  // Clocks per period; a programmed 0 counts as 65,536.
  uint32_t divisor() const { return current_ == 0 ? 0x10000u : current_; }
  // The divisor last written, in force from the next period.
  uint32_t programmed_divisor() const {
    const uint16_t d = has_pending_ ? pending_ : current_;
    return d == 0 ? 0x10000u : d;
  }
  Time period() const { return static_cast<Time>(divisor()) * time_units_per_pit_clock; }
  // The end of the running period, when IRQ 0 is requested.
  Time next_period_end() const { return period_start_ + period(); }
  // Called by the machine at next_period_end(): the next period starts, with a
  // divisor written meanwhile.
  void end_period();

 private:
  uint16_t current_ = 0;  // the BIOS leaves 0: 18.2 Hz
  uint16_t pending_ = 0;
  bool has_pending_ = false;
  bool expect_high_byte_ = false;
  uint8_t low_byte_ = 0;
  Time period_start_ = 0;
};

}  // namespace pc
