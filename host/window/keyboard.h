// Host keys as the BIOS keyboard buffer holds them: (scan code << 8) | ASCII.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

namespace host {

// The buffer word for a key press, or nothing for keys that put nothing in
// the buffer (Shift, Ctrl, Alt and the like).
std::optional<uint16_t> bios_key_for(const SDL_Keysym& key);

}  // namespace host
