#include "dos/card_probe.h"

#include "card/gus_registers.h"
#include "platform/dos/dos_door.h"
#include "platform/platform.h"

namespace dos {

namespace {

using platform::in8;
using platform::out16;
using platform::out8;

constexpr uint32_t environment_segment_offset = 0x2C;  // in the prefix
constexpr uint32_t bios_tick_count = 0x46C;
constexpr uint32_t notice_ticks = 55;  // three seconds at 18.2 Hz

// The ULTRASND variable's value in the program's environment, or null.
const char* ultrasnd_value() {
  const uint16_t environment = platform::peek16(program_base() + environment_segment_offset);
  if (environment == 0) return nullptr;
  const char* p = reinterpret_cast<const char*>(platform::paragraph_pointer(environment));
  constexpr char name[] = "ULTRASND=";
  for (int strings = 0; *p != 0 && strings < 256; ++strings) {
    int i = 0;
    while (name[i] != 0 && p[i] == name[i]) ++i;
    if (name[i] == 0) return p + i;
    while (*p != 0) ++p;
    ++p;
  }
  return nullptr;
}

char* append(char* out, const char* text) {
  while (*text) *out++ = *text++;
  return out;
}

char* append_hex(char* out, uint16_t value) {
  char digits[4];
  int n = 0;
  do {
    digits[n++] = "0123456789ABCDEF"[value & 15];
    value >>= 4;
  } while (value != 0 && n < 4);
  while (n > 0) *out++ = digits[--n];
  return out;
}

}  // namespace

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
  return first == 0x55 && second == 0xAA;
}

void tell_if_no_card(uint16_t card_port) {
  if (card_answers(gus::base_port)) return;
  char line[200];
  char* out = append(line, "No UltraSound answers at port ");
  out = append_hex(out, card_port);
  out = append(out, "h");
  if (const char* value = ultrasnd_value()) {
    // ULTRASND=port,dma,dma,irq,irq: the port in hexadecimal digits.
    out = append(out, "; ULTRASND=");
    for (int i = 0; value[i] != 0 && i < 40; ++i) *out++ = value[i] == '$' ? '?' : value[i];
    out = append(out, " puts it at ");
    int i = 0;
    while (value[i] != 0 && value[i] != ',' && i < 8) *out++ = value[i++];
    out = append(out, "h, this program was built for ");
    out = append_hex(out, card_port);
    out = append(out, "h");
  }
  out = append(out, ". Running silent.\r\n$");
  print(line);
  const uint32_t start = peek32(bios_tick_count);
  while (peek32(bios_tick_count) - start < notice_ticks) asm volatile("sti\n\thlt");
}

}  // namespace dos
