/*
 * Tests for card memory by writing two complementary patterns to one DRAM byte and reading each
 * back; a port that reads as a constant can match at most one.
 */
#include "dos/card_probe.h"

#include "card/gus_registers.h"
#include "platform/platform.h"

namespace dos {

using platform::in8;
using platform::out16;
using platform::out8;

bool card_answers(uint16_t base) {
  const auto select = [base](uint8_t reg) { out8(static_cast<uint16_t>(base + gus::register_select), reg); };
  const auto high = [base](uint8_t value) { out8(static_cast<uint16_t>(base + gus::data_high), value); };
  const auto dram = static_cast<uint16_t>(base + gus::dram_data);
  select(gus::reg_reset);
  high(gus::reset_run);
  select(gus::reg_dram_address_low);
  out16(static_cast<uint16_t>(base + gus::data_low), 0x0000);
  select(gus::reg_dram_address_high);
  high(0x00);
  out8(dram, 0x55);
  const uint8_t first = in8(dram);
  out8(dram, 0xAA);
  const uint8_t second = in8(dram);
  out8(dram, 0x00);
  select(gus::reg_reset);
  high(gus::reset_hold);
  // Judged only after the last access, so a mismatch can't skip the return to reset.
  return first == 0x55 && second == 0xAA;
}

}  // namespace dos
