// The DOS program's return codes besides the system's own (0 after a key, 3
// when the module finds no memory). start.asm's refusals are 1 (a processor
// before the 386) and 2 (a V86 monitor); the host's come after the system's.
#pragma once

#include <cstdint>

namespace dos {

constexpr uint8_t exit_needs_386 = 1;    // start.asm
constexpr uint8_t exit_needs_real_mode = 2;  // start.asm
constexpr uint8_t exit_needs_vga = 4;
constexpr uint8_t exit_unknown_option = 5;

}  // namespace dos
