#include "pc/pic.h"

namespace pc {

uint8_t Pic::in8(uint16_t port) {
  if (port == pic_mask_port) return mask_;
  return in_service_ ? 1 : 0;  // in-service register after OCW3's default
}

void Pic::out8(uint16_t port, uint8_t value) {
  if (port == pic_mask_port) {
    mask_ = value;
    return;
  }
  if (value == pic_non_specific_eoi) {
    // Ends the highest-priority IRQ in service; only IRQ 0 is modelled.
    if (in_service_) ++eoi_count_;
    in_service_ = false;
  }
}

}  // namespace pc
