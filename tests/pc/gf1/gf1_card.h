// A GF1 on its own, driven through its ports as a program drives it.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "pc/gf1/gf1.h"

namespace test {

constexpr uint16_t gus = 0x210;
constexpr uint16_t mix_control_port = gus + 0x000;
constexpr uint16_t irq_status_port = gus + 0x006;
constexpr uint16_t voice_select_port = gus + 0x102;
constexpr uint16_t register_select_port = gus + 0x103;
constexpr uint16_t data_low_port = gus + 0x104;
constexpr uint16_t data_high_port = gus + 0x105;
constexpr uint16_t dram_data_port = gus + 0x107;

// Left and right of one frame.
struct Frame {
  int16_t left = 0;
  int16_t right = 0;
  bool operator==(const Frame&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Frame& frame) {
  return out << "(" << frame.left << ", " << frame.right << ")";
}

class Card {
 public:
  pc::Gf1 gf1{gus};

  void select_voice(int voice) { gf1.out8(voice_select_port, static_cast<uint8_t>(voice)); }
  void write8(uint8_t reg, uint8_t value) {
    gf1.out8(register_select_port, reg);
    gf1.out8(data_high_port, value);
  }
  void write16(uint8_t reg, uint16_t value) {
    gf1.out8(register_select_port, reg);
    gf1.out16(data_low_port, value);
  }
  uint8_t read8(uint8_t reg) {
    gf1.out8(register_select_port, reg);
    return gf1.in8(data_high_port);
  }
  uint16_t read16(uint8_t reg) {
    gf1.out8(register_select_port, reg);
    return gf1.in16(data_low_port);
  }

  void poke(uint32_t address, uint8_t value) {
    write16(0x43, static_cast<uint16_t>(address));
    write8(0x44, static_cast<uint8_t>(address >> 16));
    gf1.out8(dram_data_port, value);
  }
  uint8_t peek(uint32_t address) {
    write16(0x43, static_cast<uint16_t>(address));
    write8(0x44, static_cast<uint8_t>(address >> 16));
    return gf1.in8(dram_data_port);
  }
  void upload(uint32_t address, const std::vector<int8_t>& bytes) {
    for (const int8_t byte : bytes) poke(address++, static_cast<uint8_t>(byte));
  }

  // Out of reset with `active` in register 0x0E, DAC and output on.
  void start(uint8_t active = 0xD3) {
    write8(0x4C, 0x01);
    write8(0x0E, active);
    write8(0x4C, 0x07);
    gf1.out8(mix_control_port, 0x01);
  }

  // Loop start or end: a byte address and a fraction in 1/16.
  void set_bound(uint8_t high_reg, uint32_t address, uint16_t sixteenths = 0) {
    write16(high_reg, static_cast<uint16_t>(address >> 7));
    write16(static_cast<uint8_t>(high_reg + 1),
            static_cast<uint16_t>(((address & 0x7F) << 9) | (sixteenths << 5)));
  }
  // The current position: a byte address and a fraction in 1/512.
  void set_position(uint32_t address, uint16_t fraction = 0) {
    write16(0x0A, static_cast<uint16_t>(address >> 7));
    write16(0x0B, static_cast<uint16_t>(((address & 0x7F) << 9) | fraction));
  }
  // The running position read back through 0x8A/0x8B, in 1/512 byte.
  uint32_t position() {
    const uint32_t high = read16(0x8A);
    const uint32_t low = read16(0x8B);
    return ((high & 0x1FFF) << 16) | low;
  }
  uint32_t position_byte() { return position() >> 9; }

  // Programs the selected voice: bounds, position, step, volume, pan, mode;
  // its ramp stays stopped.
  void program(uint32_t start_byte, uint32_t end_byte, uint32_t at_byte, uint16_t frequency,
               uint16_t volume, uint8_t pan, uint8_t mode) {
    write8(0x00, 0x03);
    write8(0x0D, 0x03);
    set_bound(0x02, start_byte);
    set_bound(0x04, end_byte);
    set_position(at_byte);
    write16(0x01, frequency);
    write16(0x09, volume);
    write8(0x0C, pan);
    write8(0x00, mode);
  }

  std::vector<Frame> render(size_t frames) {
    std::vector<int16_t> interleaved(2 * frames);
    gf1.render(interleaved.data(), frames);
    std::vector<Frame> out(frames);
    for (size_t i = 0; i < frames; ++i) out[i] = Frame{interleaved[2 * i], interleaved[2 * i + 1]};
    return out;
  }
  Frame render_one() { return render(1)[0]; }
};

class Gf1Card : public ::testing::Test, public Card {};

}  // namespace test
