#include "pc/sound_slot.h"

namespace pc {

// The machine maps the slot only while a card is plugged in.
uint8_t SoundSlot::in8(uint16_t port) {
  clock_.catch_up();
  return card_->in8(port);
}

void SoundSlot::out8(uint16_t port, uint8_t value) {
  clock_.catch_up();
  card_->out8(port, value);
}

uint16_t SoundSlot::in16(uint16_t port) {
  clock_.catch_up();
  return card_->in16(port);
}

void SoundSlot::out16(uint16_t port, uint16_t value) {
  clock_.catch_up();
  card_->out16(port, value);
}

}  // namespace pc
