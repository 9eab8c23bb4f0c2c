/*
 * Turns register accesses into port accesses: one write selects the register, the next access
 * moves the data. The card remembers the selected voice and register between calls, so callers
 * select a voice first, and nothing else may touch the card between the two steps.
 */
#include "card/gus.h"

#include "card/gus_registers.h"
#include "platform/platform.h"

uint16_t gus_port = 0x220;

namespace {
// Added up on every call, so a changed gus_port takes effect at once.
uint16_t port(uint16_t offset) { return static_cast<uint16_t>(gus_port + offset); }
}  // namespace

void gus_select_voice(uint8_t voice) { platform::out8(port(gus::voice_select), voice); }
void gus_select_register(uint8_t reg) { platform::out8(port(gus::register_select), reg); }

void gus_write8(uint8_t reg, uint8_t value) {
  gus_select_register(reg);
  platform::out8(port(gus::data_high), value);
}

void gus_write16(uint8_t reg, uint16_t value) {
  gus_select_register(reg);
  platform::out16(port(gus::data_low), value);
}

uint8_t gus_read8(uint8_t reg) {
  gus_select_register(reg);
  return platform::in8(port(gus::data_high));
}

uint16_t gus_read16(uint8_t reg) {
  gus_select_register(reg);
  return platform::in16(port(gus::data_low));
}

void gus_write_address(uint8_t reg_high, uint32_t address) {
  // Address 0x12345 gives 0x0246 in the high register and 0x45 << 9 = 0x8A00 in the low one.
  gus_write16(reg_high, static_cast<uint16_t>(address >> 7));
  gus_write16(static_cast<uint8_t>(reg_high + 1), static_cast<uint16_t>((address & 0x7F) << 9));
}

uint16_t gus_read_position() {
  const uint16_t high = gus_read16(gus::reg_position_high | gus::reg_read_flag);
  const uint16_t low = gus_read16(gus::reg_position_low | gus::reg_read_flag);
  // Undoes that split and drops the fraction: 0x0246 and 0x8A00 give 0x12345, cut to 0x2345.
  return static_cast<uint16_t>((high << 7) | ((low >> 9) & 0x7F));
}

void gus_dram_write(uint32_t address, uint8_t value) {
  gus_write16(gus::reg_dram_address_low, static_cast<uint16_t>(address));
  gus_write8(gus::reg_dram_address_high, static_cast<uint8_t>(address >> 16));
  // This port needs no register selection, but both address halves must be written before it.
  platform::out8(port(gus::dram_data), value);
}

void gus_delay() {
  for (int i = 0; i < gus::settling_reads; ++i) platform::in8(port(gus::mix_control));
}

void gus_mix_control(uint8_t value) { platform::out8(port(gus::mix_control), value); }
