// The keys of the main block as both hosts meet them: by USB HID usage (which
// SDL's scancodes are) and by the name a browser's KeyboardEvent.code gives,
// each with its XT scan code (set 1), which the BIOS keyboard buffer holds.
// No SDL here: the browser host builds it too.
#pragma once

#include <cstdint>
#include <optional>

namespace host {

// The XT scan code of a key, or 0 for a key outside the table.
uint8_t xt_scan_code_for_usage(uint16_t usb_usage);
uint8_t xt_scan_code_for_code(const char* dom_code);

// The ASCII byte a US keyboard's BIOS stores with a named key that prints
// nothing (Esc 0x1B, Enter 0x0D, Backspace 0x08, Tab 0x09), else 0.
uint8_t control_character_for_code(const char* dom_code);

// Keys that put nothing in the buffer (Shift, Ctrl, Alt and the like), by name.
bool code_puts_nothing(const char* dom_code);

// The buffer word: (scan code << 8) | ASCII.
constexpr uint16_t bios_key_word(uint8_t xt_scan_code, uint8_t ascii) {
  return static_cast<uint16_t>((xt_scan_code << 8) | ascii);
}

// A browser's key press as the buffer word, or nothing for a modifier;
// `character` is the one ASCII character the key gave (0 when it gave none
// or a longer name such as "Escape").
std::optional<uint16_t> bios_key_for_code(const char* dom_code, uint8_t character);

}  // namespace host
