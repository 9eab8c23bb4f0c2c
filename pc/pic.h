// 8259A master interrupt controller, as far as IRQ 0 needs it.
#pragma once

#include <cstdint>

#include "pc/port_device.h"

namespace pc {

constexpr uint16_t pic_command_port = 0x20;
constexpr uint16_t pic_mask_port = 0x21;
constexpr uint8_t pic_non_specific_eoi = 0x20;

class Pic : public PortDevice {
 public:
  // 0x20: command (0x20 = non-specific end of interrupt); 0x21: mask register.
  uint8_t in8(uint16_t port) override;
  void out8(uint16_t port, uint8_t value) override;

  bool irq0_in_service() const { return in_service_; }
  bool irq0_pending() const { return pending_; }
  bool irq0_masked() const { return (mask_ & 1) != 0; }
  // IRQ 0 raised: remembered once while it cannot be delivered.
  void request_irq0() { pending_ = true; }
  // The CPU takes the request: IRQ 0 goes in service.
  void acknowledge_irq0() {
    pending_ = false;
    in_service_ = true;
  }
  uint64_t end_of_interrupt_count() const { return eoi_count_; }

 private:
  bool in_service_ = false;
  bool pending_ = false;
  uint8_t mask_ = 0;
  uint64_t eoi_count_ = 0;
};

}  // namespace pc
