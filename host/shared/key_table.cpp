/*
 * Translates a host's key identity into the scan code and ASCII byte of a BIOS keyboard word. One
 * constant table serves the lookups by USB usage and by DOM code, both linear searches.
 * bios_key_for_code combines them for a key press: it turns modifiers away, picks the ASCII byte,
 * then joins it to the scan code.
 */
#include "host/shared/key_table.h"

#include <cstring>

namespace host {

namespace {

struct Key {
  uint16_t usb_usage;
  const char* dom_code;
  uint8_t xt;
};

// No entry has scan code 0, which leaves 0 free to mean "not in the table".
constexpr Key keys[] = {
    {0x29, "Escape", 0x01},    {0x1E, "Digit1", 0x02},       {0x1F, "Digit2", 0x03},     {0x20, "Digit3", 0x04},
    {0x21, "Digit4", 0x05},    {0x22, "Digit5", 0x06},       {0x23, "Digit6", 0x07},     {0x24, "Digit7", 0x08},
    {0x25, "Digit8", 0x09},    {0x26, "Digit9", 0x0A},       {0x27, "Digit0", 0x0B},     {0x2D, "Minus", 0x0C},
    {0x2E, "Equal", 0x0D},     {0x2A, "Backspace", 0x0E},    {0x2B, "Tab", 0x0F},        {0x14, "KeyQ", 0x10},
    {0x1A, "KeyW", 0x11},      {0x08, "KeyE", 0x12},         {0x15, "KeyR", 0x13},       {0x17, "KeyT", 0x14},
    {0x1C, "KeyY", 0x15},      {0x18, "KeyU", 0x16},         {0x0C, "KeyI", 0x17},       {0x12, "KeyO", 0x18},
    {0x13, "KeyP", 0x19},      {0x28, "Enter", 0x1C},        {0x04, "KeyA", 0x1E},       {0x16, "KeyS", 0x1F},
    {0x07, "KeyD", 0x20},      {0x09, "KeyF", 0x21},         {0x0A, "KeyG", 0x22},       {0x0B, "KeyH", 0x23},
    {0x0D, "KeyJ", 0x24},      {0x0E, "KeyK", 0x25},         {0x0F, "KeyL", 0x26},       {0x1D, "KeyZ", 0x2C},
    {0x1B, "KeyX", 0x2D},      {0x06, "KeyC", 0x2E},         {0x19, "KeyV", 0x2F},       {0x05, "KeyB", 0x30},
    {0x11, "KeyN", 0x31},      {0x10, "KeyM", 0x32},         {0x2C, "Space", 0x39},      {0x3A, "F1", 0x3B},
    {0x43, "F10", 0x44},       {0x52, "ArrowUp", 0x48},      {0x50, "ArrowLeft", 0x4B},  {0x4F, "ArrowRight", 0x4D},
    {0x51, "ArrowDown", 0x50},
};

const Key* key_named(const char* dom_code) {
  // strcmp must not be given a null pointer.
  if (!dom_code) return nullptr;
  for (const Key& key : keys)
    if (std::strcmp(key.dom_code, dom_code) == 0) return &key;
  return nullptr;
}

}  // namespace

uint8_t xt_scan_code_for_usage(uint16_t usb_usage) {
  for (const Key& key : keys)
    if (key.usb_usage == usb_usage) return key.xt;
  return 0;
}

uint8_t xt_scan_code_for_code(const char* dom_code) {
  const Key* key = key_named(dom_code);
  return key ? key->xt : 0;
}

uint8_t control_character_for_code(const char* dom_code) {
  static const struct {
    const char* dom_code;
    uint8_t ascii;
  } controls[] = {{"Escape", 0x1B}, {"Enter", 0x0D}, {"Backspace", 0x08}, {"Tab", 0x09}};
  if (!dom_code) return 0;
  for (const auto& control : controls)
    if (std::strcmp(control.dom_code, dom_code) == 0) return control.ascii;
  return 0;
}

bool code_puts_nothing(const char* dom_code) {
  static const char* const modifiers[] = {"ShiftLeft", "ShiftRight", "ControlLeft", "ControlRight",
                                          "AltLeft",   "AltRight",   "MetaLeft",    "MetaRight",
                                          "CapsLock",  "NumLock",    "ScrollLock",  "AltGraph"};
  // Null counts as a key that puts nothing, so bios_key_for_code stops before it uses the name.
  if (!dom_code) return true;
  for (const char* modifier : modifiers)
    if (std::strcmp(modifier, dom_code) == 0) return true;
  return false;
}

// "KeyA" with 'a' gives 0x1E61, "Enter" with 0 gives 0x1C0D and "ArrowUp" with 0 gives 0x4800. A
// key outside the table keeps its character under scan code 0: "Comma" with ',' gives 0x002C.
std::optional<uint16_t> bios_key_for_code(const char* dom_code, uint8_t character) {
  if (code_puts_nothing(dom_code)) return std::nullopt;
  // A character of 0x80 or above is not ASCII and is treated like 0: the control table decides.
  const uint8_t ascii = (character > 0 && character < 0x80) ? character : control_character_for_code(dom_code);
  return bios_key_word(xt_scan_code_for_code(dom_code), ascii);
}

}  // namespace host
