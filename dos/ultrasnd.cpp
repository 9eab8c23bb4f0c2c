/*
 * Checks the variable's text in two passes: a comma count, then five fields read left to right
 * through one pointer that read_field advances. The first failure ends the parse with a fresh
 * setting that holds only the source and the problem text, so fields already read never reach the
 * caller.
 */
#include "dos/ultrasnd.h"

namespace dos {

namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }

int digit_value(char c, int radix) {
  if (c >= '0' && c <= '9') return c - '0';
  if (radix == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (radix == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One field: blanks, at least one digit, blanks, then ',' (or the end for
// the last field). Moves `p` past the comma. False if the field is not a
// number or exceeds `limit`.
bool read_field(const char*& p, int radix, uint32_t limit, bool last, uint32_t& out) {
  while (blank(*p)) ++p;
  uint32_t value = 0;
  int digits = 0;
  for (int d; (d = digit_value(*p, radix)) >= 0; ++p, ++digits) {
    value = value * static_cast<uint32_t>(radix) + static_cast<uint32_t>(d);
    // Checked after each digit, so the value is at most 0xFFFF before the next multiplication and
    // a long run of digits can't overflow 32 bits.
    if (value > limit) return false;
  }
  while (blank(*p)) ++p;
  if (digits == 0) return false;
  if (last) {
    if (*p != 0) return false;
  } else {
    if (*p != ',') return false;
    ++p;
  }
  out = value;
  return true;
}

UltrasndSetting malformed(const char* problem) {
  UltrasndSetting setting;
  setting.source = UltrasndSetting::Source::malformed;
  setting.problem = problem;
  return setting;
}

}  // namespace

UltrasndSetting parse_ultrasnd(const char* value) {
  // Null keeps the setting's defaults; an empty value has no commas and is malformed instead.
  if (value == nullptr) return {};
  int commas = 0;
  for (const char* q = value; *q; ++q) commas += *q == ',';
  if (commas != 4) return malformed("not five fields: port,DMA,DMA,IRQ,IRQ");
  const char* p = value;
  uint32_t port = 0;
  if (!read_field(p, 16, 0xFFFF, false, port)) return malformed("port not hexadecimal");
  // The field was read as hex, so 245 is 0x245, leaves 5 and is refused, while 240 leaves nothing.
  if (port < lowest_card_port || port > highest_card_port || port % 0x10 != 0)
    return malformed("port not 210 to 260 in steps of 10");
  uint32_t fields[4] = {};
  const uint32_t limits[4] = {7, 7, 15, 15};
  for (int i = 0; i < 4; ++i) {
    // Only the fourth of these fields must end at the zero byte; the others must end at a comma.
    if (!read_field(p, 10, limits[i], i == 3, fields[i]))
      return malformed(i < 2 ? "DMA not 0 to 7" : "IRQ not 0 to 15");
  }
  UltrasndSetting setting;
  setting.source = UltrasndSetting::Source::variable;
  setting.card_port = static_cast<uint16_t>(port);
  setting.playback_dma = static_cast<uint8_t>(fields[0]);
  setting.record_dma = static_cast<uint8_t>(fields[1]);
  setting.gf1_irq = static_cast<uint8_t>(fields[2]);
  setting.midi_irq = static_cast<uint8_t>(fields[3]);
  return setting;
}

}  // namespace dos
