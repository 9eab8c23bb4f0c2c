// The BIOS's data area and services as the program sees them: the keyboard
// buffer and keystroke status, the timer tick count, the video mode.
#pragma once

#include <cstdint>
#include <optional>

#include "pc/memory.h"

namespace pc {

// BIOS data area offsets (from 0x400).
constexpr uint32_t bda_video_mode = 0x49;
constexpr uint32_t bda_keyboard_head = 0x1A;
constexpr uint32_t bda_keyboard_tail = 0x1C;
constexpr uint16_t bda_keyboard_start = 0x1E;
constexpr uint16_t bda_keyboard_end = 0x3E;  // one past the last word
constexpr uint32_t bda_tick_count = 0x6C;
constexpr uint32_t bda_midnight_flag = 0x70;
constexpr uint32_t ticks_per_day = 0x1800B0;

// Where the BIOS's own code stands in its ROM segment.
constexpr uint32_t bios_timer_handler_far = 0xF000FEA5;  // interrupt 08h
constexpr uint32_t bios_user_tick_far = 0xF000FF53;      // interrupt 1Ch: iret

class Bios {
 public:
  explicit Bios(Memory& memory);

  // As the keyboard interrupt stores a key: false when the buffer is full
  // (15 keys) and the key is dropped.
  bool push_key(uint16_t key);
  // Interrupt 16h, AH = 01h: the waiting key, left in the buffer.
  std::optional<uint16_t> keystroke_status() const;
  // Interrupt 16h, AH = 00h: takes the waiting key.
  std::optional<uint16_t> read_key();
  int keys_waiting() const;

  // The tick part of the interrupt 08h handler (with the midnight rule).
  void count_tick();
  uint32_t tick_count() const { return memory_.read32(bios_data_linear + bda_tick_count); }
  void set_tick_count(uint32_t ticks) { memory_.write32(bios_data_linear + bda_tick_count, ticks); }
  bool midnight_flag() const { return memory_.read8(bios_data_linear + bda_midnight_flag) != 0; }

  void record_video_mode(uint8_t mode) { memory_.write8(bios_data_linear + bda_video_mode, mode); }
  uint8_t video_mode() const { return memory_.read8(bios_data_linear + bda_video_mode); }

 private:
  uint16_t word(uint32_t offset) const { return memory_.read16(bios_data_linear + offset); }
  void set_word(uint32_t offset, uint16_t value) { memory_.write16(bios_data_linear + offset, value); }
  static uint16_t advance(uint16_t pointer) {
    pointer = static_cast<uint16_t>(pointer + 2);
    return pointer >= bda_keyboard_end ? bda_keyboard_start : pointer;
  }
  Memory& memory_;
};

}  // namespace pc
