// The machine's time in steps of its card's output: what a host runs while
// it waits for more of the card's frames (the native audio device's
// callback, the page's audio worklet).
#pragma once

#include <cstddef>

#include "pc/machine.h"

namespace host {

constexpr size_t card_frames_per_step = 64;  // about 2 ms at 30,870 Hz

// Runs the machine by one step: 64 of its card's frames, or 2 ms without a card.
void run_sound_step(pc::Machine& machine);

}  // namespace host
