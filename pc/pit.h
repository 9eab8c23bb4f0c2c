// 8253/8254 interval timer, channel 0 only: its output drives IRQ 0.
#pragma once

#include <cstdint>
#include <limits>

#include "pc/clock.h"
#include "pc/port_device.h"

namespace pc {

constexpr uint16_t pit_channel0_port = 0x40;
constexpr uint16_t pit_control_port = 0x43;

class Pit : public PortDevice {
 public:
  // `now`: the machine's time, read when a count is written.
  explicit Pit(const Time& now) : now_(now) {}

  // Ports 0x40..0x43. Control word 0x36: channel 0, low byte then high byte,
  // mode 3, binary. A control word for channel 0 resets it: it stops until
  // the count that follows is written (both bytes) and then counts from the
  // next input clock. A count written without a new control word waits for
  // the end of the running period. Other channels, modes and latch commands
  // are accepted and ignored.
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
  // The end of the running period, when IRQ 0 is requested; never while the
  // channel waits for its count after a control word.
  Time next_period_end() const { return counting_ ? period_start_ + period() : never; }
  // Called by the machine at next_period_end(): the next period starts, with a
  // divisor written meanwhile.
  void end_period();

  static constexpr Time never = std::numeric_limits<Time>::max();

 private:
  const Time& now_;
  uint16_t current_ = 0;  // the BIOS leaves 0: 18.2 Hz
  uint16_t pending_ = 0;
  bool has_pending_ = false;
  bool counting_ = true;
  bool reset_by_control_ = false;  // the next count starts at once
  bool expect_high_byte_ = false;
  uint8_t low_byte_ = 0;
  Time period_start_ = 0;
};

}  // namespace pc
