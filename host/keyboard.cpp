/*
 * Turns an SDL key press into the 16-bit word the PC BIOS gives for a keystroke: scan code in the
 * high byte, ASCII in the low byte. The high byte comes from the key's position and the low byte
 * from its symbol, so the two can differ by keyboard layout.
 */
#include "host/keyboard.h"

namespace host {

namespace {

// XT scan codes (set 1) for the keys of the main block.
uint8_t xt_scan_code(SDL_Scancode code) {
  static const struct {
    SDL_Scancode sdl;
    uint8_t xt;
  } table[] = {
      {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_1, 0x02},         {SDL_SCANCODE_2, 0x03},
      {SDL_SCANCODE_3, 0x04},      {SDL_SCANCODE_4, 0x05},         {SDL_SCANCODE_5, 0x06},
      {SDL_SCANCODE_6, 0x07},      {SDL_SCANCODE_7, 0x08},         {SDL_SCANCODE_8, 0x09},
      {SDL_SCANCODE_9, 0x0A},      {SDL_SCANCODE_0, 0x0B},         {SDL_SCANCODE_MINUS, 0x0C},
      {SDL_SCANCODE_EQUALS, 0x0D}, {SDL_SCANCODE_BACKSPACE, 0x0E}, {SDL_SCANCODE_TAB, 0x0F},
      {SDL_SCANCODE_Q, 0x10},      {SDL_SCANCODE_W, 0x11},         {SDL_SCANCODE_E, 0x12},
      {SDL_SCANCODE_R, 0x13},      {SDL_SCANCODE_T, 0x14},         {SDL_SCANCODE_Y, 0x15},
      {SDL_SCANCODE_U, 0x16},      {SDL_SCANCODE_I, 0x17},         {SDL_SCANCODE_O, 0x18},
      {SDL_SCANCODE_P, 0x19},      {SDL_SCANCODE_RETURN, 0x1C},    {SDL_SCANCODE_A, 0x1E},
      {SDL_SCANCODE_S, 0x1F},      {SDL_SCANCODE_D, 0x20},         {SDL_SCANCODE_F, 0x21},
      {SDL_SCANCODE_G, 0x22},      {SDL_SCANCODE_H, 0x23},         {SDL_SCANCODE_J, 0x24},
      {SDL_SCANCODE_K, 0x25},      {SDL_SCANCODE_L, 0x26},         {SDL_SCANCODE_Z, 0x2C},
      {SDL_SCANCODE_X, 0x2D},      {SDL_SCANCODE_C, 0x2E},         {SDL_SCANCODE_V, 0x2F},
      {SDL_SCANCODE_B, 0x30},      {SDL_SCANCODE_N, 0x31},         {SDL_SCANCODE_M, 0x32},
      {SDL_SCANCODE_SPACE, 0x39},  {SDL_SCANCODE_F1, 0x3B},        {SDL_SCANCODE_F10, 0x44},
      {SDL_SCANCODE_UP, 0x48},     {SDL_SCANCODE_LEFT, 0x4B},      {SDL_SCANCODE_RIGHT, 0x4D},
      {SDL_SCANCODE_DOWN, 0x50},
  };
  for (const auto& entry : table)
    if (entry.sdl == code) return entry.xt;
  // A key outside the table still counts as a press: F2 gives the word 0x0000, which is a value
  // and not nullopt.
  return 0;
}

}  // namespace

std::optional<uint16_t> bios_key_for(const SDL_Keysym& key) {
  // Modifier and lock keys pressed alone put no keystroke in a real BIOS buffer, so they give no
  // word here.
  switch (key.sym) {
    case SDLK_LSHIFT: case SDLK_RSHIFT: case SDLK_LCTRL: case SDLK_RCTRL: case SDLK_LALT: case SDLK_RALT:
    case SDLK_LGUI: case SDLK_RGUI: case SDLK_CAPSLOCK: case SDLK_NUMLOCKCLEAR: case SDLK_SCROLLLOCK: case SDLK_MODE:
      return std::nullopt;
    default:
      break;
  }
  // SDL numbers keys without a character, such as arrows, far above 0x7F, so their low byte is 0:
  // Up gives 0x4800. A gives 0x1E61, with or without Shift, since key.mod is not read.
  const uint8_t ascii = (key.sym > 0 && key.sym < 0x80) ? static_cast<uint8_t>(key.sym) : 0;
  return static_cast<uint16_t>((xt_scan_code(key.scancode) << 8) | ascii);
}

}  // namespace host
