/*
 * Turns an SDL key press into a BIOS buffer word: the scan code comes from the key's physical
 * position, the ASCII byte from its symbol.
 */
#include "host/window/keyboard.h"

#include "host/shared/key_table.h"

namespace host {

std::optional<uint16_t> bios_key_for(const SDL_Keysym& key) {
  switch (key.sym) {
    case SDLK_LSHIFT: case SDLK_RSHIFT: case SDLK_LCTRL: case SDLK_RCTRL: case SDLK_LALT: case SDLK_RALT:
    case SDLK_LGUI: case SDLK_RGUI: case SDLK_CAPSLOCK: case SDLK_NUMLOCKCLEAR: case SDLK_SCROLLLOCK: case SDLK_MODE:
      return std::nullopt;
    default:
      break;
  }
  // F1's symbol lies far above 0x7F, so its ASCII byte is 0; 'a' gives 0x61.
  const uint8_t ascii = (key.sym > 0 && key.sym < 0x80) ? static_cast<uint8_t>(key.sym) : 0;
  return bios_key_word(xt_scan_code_for_usage(static_cast<uint16_t>(key.scancode)), ascii);
}

}  // namespace host
