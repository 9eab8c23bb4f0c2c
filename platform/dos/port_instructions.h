// The in and out instructions, and where the door sends each port: the ports
// file of the shipped program (port_io.cpp) and the measuring build's
// counting one (dos/counted_port_io.cpp) both go through here.
#pragma once

#include <cstdint>

#include "platform/dos/dos_door.h"

namespace dos {

namespace card_place {
// place_card()'s figures: the system's base, and how far the card sits from
// it (0 until placed).
inline uint16_t system_base = 0;
inline uint16_t offset = 0;
}  // namespace card_place

// The port that an access to `port` reaches: moved by the card's offset in
// the card's two ranges. Every port access goes through here, the sample
// upload's hundred thousand among them: a card left in place costs one test.
[[gnu::always_inline]] inline uint16_t placed_port(uint16_t port) {
  if (card_place::offset == 0) return port;
  const uint16_t from_base = static_cast<uint16_t>(port - card_place::system_base);
  const bool card = from_base <= 0x00F || (from_base >= 0x100 && from_base <= 0x107);
  return card ? static_cast<uint16_t>(port + card_place::offset) : port;
}

[[gnu::always_inline]] inline void out8_instruction(uint16_t port, uint8_t value) {
  asm volatile("outb %0, %1" : : "a"(value), "Nd"(placed_port(port)) : "memory");
}
[[gnu::always_inline]] inline void out16_instruction(uint16_t port, uint16_t value) {
  asm volatile("outw %0, %1" : : "a"(value), "Nd"(placed_port(port)) : "memory");
}
[[gnu::always_inline]] inline uint8_t in8_instruction(uint16_t port) {
  uint8_t value;
  asm volatile("inb %1, %0" : "=a"(value) : "Nd"(placed_port(port)) : "memory");
  return value;
}
[[gnu::always_inline]] inline uint16_t in16_instruction(uint16_t port) {
  uint16_t value;
  asm volatile("inw %1, %0" : "=a"(value) : "Nd"(placed_port(port)) : "memory");
  return value;
}

// A late run of the timer's handler: the entry acknowledged its interrupt
// when it came, so the handler's own end of interrupt is not sent twice.
constexpr uint16_t pic_command_port = 0x20;
[[gnu::always_inline]] inline bool end_of_interrupt_sent_already(uint16_t port) {
  if (port != pic_command_port || !dos_eoi_sent) return false;
  dos_eoi_sent = 0;
  return true;
}

}  // namespace dos
