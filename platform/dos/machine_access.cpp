// The interrupt flag, real-mode memory and the card's place on the machine itself.
// Flat pointers are 32-bit offsets from the program's segment, which flat
// real mode lets reach every linear address above it; linear addresses below
// the program (the vector table) go through a segment register of their own.
#include "platform/dos/dos_door.h"
#include "platform/dos/port_instructions.h"
#include "platform/platform.h"

namespace platform {

uint8_t* paragraph_pointer(uint16_t paragraph) {
  return reinterpret_cast<uint8_t*>((static_cast<uint32_t>(paragraph) << 4) - dos::program_base());
}

uint8_t* vga_frame_buffer() { return paragraph_pointer(0xA000); }

uint16_t peek16(uint32_t linear) {
  uint16_t value;
  asm volatile("pushw %%fs\n\tmovw %w1, %%fs\n\tmovw %%fs:(%2), %0\n\tpopw %%fs"
               : "=r"(value)
               : "r"(static_cast<uint16_t>(linear >> 4)), "r"(linear & 15)
               : "memory");
  return value;
}

void poke16(uint32_t linear, uint16_t value) {
  asm volatile("pushw %%fs\n\tmovw %w0, %%fs\n\tmovw %2, %%fs:(%1)\n\tpopw %%fs"
               :
               : "r"(static_cast<uint16_t>(linear >> 4)), "r"(linear & 15), "r"(value)
               : "memory");
}

void disable_interrupts() { asm volatile("cli" ::: "memory"); }
void enable_interrupts() { asm volatile("sti" ::: "memory"); }

}  // namespace platform

namespace dos {

uint8_t peek8(uint32_t linear) {
  uint8_t value;
  asm volatile("pushw %%fs\n\tmovw %w1, %%fs\n\tmovb %%fs:(%2), %0\n\tpopw %%fs"
               : "=q"(value)
               : "r"(static_cast<uint16_t>(linear >> 4)), "r"(linear & 15)
               : "memory");
  return value;
}

void place_card(uint16_t system_base, uint16_t card_base) {
  card_place::system_base = system_base;
  card_place::offset = static_cast<uint16_t>(card_base - system_base);
}

uint32_t peek32(uint32_t linear) {
  return platform::peek16(linear) | (static_cast<uint32_t>(platform::peek16(linear + 2)) << 16);
}

}  // namespace dos
