// First-tick work of the module effects, run for each channel right after its
// cell has been applied.
#pragma once

#include <array>
#include <cstdint>

#include "player/song_state.h"

// A handler gets the channel and the whole parameter byte, or, in the
// extended table, the parameter's low nibble.
using RowEffect = void (*)(Channel& ch, uint8_t parameter);

// Indexed by the effect number; entry 0xE dispatches to row_extended_table.
extern const std::array<RowEffect, 16> row_effect_table;
// Indexed by the extended effect number (the parameter's high nibble).
extern const std::array<RowEffect, 16> row_extended_table;

// Runs the first-tick handler of `command` (effect in the low byte, parameter
// in the high byte) on the channel.
void apply_row_effect(Channel& ch, uint16_t command);
