/*
 * Keeps the keyboard ring, tick count and video mode in the emulated memory itself. push_key moves
 * the tail and read_key the head; equal pointers mean an empty ring.
 */
#include "pc/bios.h"

namespace pc {

Bios::Bios(Memory& memory) : memory_(memory) {
  set_word(bda_keyboard_head, bda_keyboard_start);
  set_word(bda_keyboard_tail, bda_keyboard_start);
  record_video_mode(0x03);
}

bool Bios::push_key(uint16_t key) {
  const uint16_t tail = word(bda_keyboard_tail);
  const uint16_t next = advance(tail);
  // One word stays unused, or a full ring would look empty: with head 0x1E and tail 0x3C, next
  // wraps to 0x1E.
  if (next == word(bda_keyboard_head)) return false;
  set_word(tail, key);
  set_word(bda_keyboard_tail, next);
  return true;
}

std::optional<uint16_t> Bios::keystroke_status() const {
  const uint16_t head = word(bda_keyboard_head);
  if (head == word(bda_keyboard_tail)) return std::nullopt;
  return word(head);
}

std::optional<uint16_t> Bios::read_key() {
  const auto key = keystroke_status();
  if (key) set_word(bda_keyboard_head, advance(word(bda_keyboard_head)));
  return key;
}

int Bios::keys_waiting() const {
  const int head = word(bda_keyboard_head), tail = word(bda_keyboard_tail);
  // Adding the ring's 32 bytes keeps a wrapped difference positive: head 0x3A, tail 0x20 gives
  // (-26 + 32) / 2 = 3 keys.
  return ((tail - head + (bda_keyboard_end - bda_keyboard_start)) % (bda_keyboard_end - bda_keyboard_start)) / 2;
}

void Bios::count_tick() {
  uint32_t ticks = tick_count() + 1;
  if (ticks >= ticks_per_day) {
    ticks = 0;
    memory_.write8(bios_data_linear + bda_midnight_flag, 1);
  }
  set_tick_count(ticks);
}

}  // namespace pc
