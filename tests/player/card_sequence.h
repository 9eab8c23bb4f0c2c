// Expected UltraSound port sequences, spelled in the card's own terms, for
// comparison with what a recording port device saw. Base port 0x210.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/recording_port_device.h"

namespace test {

constexpr uint16_t card_mix_port = 0x210;
constexpr uint16_t card_voice_port = 0x312;
constexpr uint16_t card_register_port = 0x313;
constexpr uint16_t card_data16_port = 0x314;
constexpr uint16_t card_data8_port = 0x315;

class CardSequence {
 public:
  CardSequence& voice(uint8_t v) { return add(out8(card_voice_port, v)); }
  CardSequence& reg8(uint8_t reg, uint8_t value) {
    add(out8(card_register_port, reg));
    return add(out8(card_data8_port, value));
  }
  CardSequence& reg16(uint8_t reg, uint16_t value) {
    add(out8(card_register_port, reg));
    return add(out16(card_data16_port, value));
  }
  CardSequence& read16(uint8_t reg, uint16_t value) {
    add(out8(card_register_port, reg));
    return add(in16(card_data16_port, value));
  }
  // The settling delay: six reads of the mix control port (scripted as 0).
  CardSequence& delay() {
    for (int i = 0; i < 6; ++i) add(in8(card_mix_port, 0));
    return *this;
  }
  // A register pair written high first, values as the card wants them.
  CardSequence& pair(uint8_t reg_high, uint16_t high, uint16_t low) {
    reg16(reg_high, high);
    return reg16(static_cast<uint8_t>(reg_high + 1), low);
  }
  CardSequence& ramp(uint16_t start, uint16_t end, uint8_t direction) {
    reg8(0x0D, 3);
    reg16(0x07, start);
    reg16(0x08, end);
    return reg8(0x0D, direction);
  }
  CardSequence& add(const PortAccess& access) {
    accesses.push_back(access);
    return *this;
  }
  std::vector<PortAccess> accesses;
};

}  // namespace test
