// The real-mode address space: 1 MiB, plus the 64 KiB above it that a
// segment near FFFF can reach with the A20 line on, so that no real-mode
// address the program forms falls outside the array.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace pc {

constexpr uint32_t memory_bytes = 0x100000;
constexpr uint32_t high_memory_area_bytes = 0x10000;
constexpr uint32_t vector_table_linear = 0x00000;
constexpr uint32_t bios_data_linear = 0x00400;
constexpr uint32_t conventional_end_paragraph = 0xA000;  // 640 KiB
constexpr uint32_t vga_graphics_linear = 0xA0000;

class Memory {
 public:
  Memory() : bytes_(memory_bytes + high_memory_area_bytes, 0) {}
  // All zero again, as at power-on, in the same storage.
  void clear() { std::fill(bytes_.begin(), bytes_.end(), uint8_t{0}); }
  uint8_t* at(uint32_t linear) { return bytes_.data() + (linear % (memory_bytes + high_memory_area_bytes)); }
  const uint8_t* at(uint32_t linear) const {
    return bytes_.data() + (linear % (memory_bytes + high_memory_area_bytes));
  }
  uint8_t read8(uint32_t linear) const { return *at(linear); }
  uint16_t read16(uint32_t linear) const {
    return static_cast<uint16_t>(read8(linear) | (read8(linear + 1) << 8));
  }
  uint32_t read32(uint32_t linear) const { return read16(linear) | (static_cast<uint32_t>(read16(linear + 2)) << 16); }
  void write8(uint32_t linear, uint8_t value) { *at(linear) = value; }
  void write16(uint32_t linear, uint16_t value) {
    write8(linear, static_cast<uint8_t>(value));
    write8(linear + 1, static_cast<uint8_t>(value >> 8));
  }
  void write32(uint32_t linear, uint32_t value) {
    write16(linear, static_cast<uint16_t>(value));
    write16(linear + 2, static_cast<uint16_t>(value >> 16));
  }
  // A far pointer (segment:offset) stored as offset word, then segment word.
  static uint32_t linear_of(uint32_t far_address) {
    return ((far_address >> 16) << 4) + (far_address & 0xFFFF);
  }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace pc
