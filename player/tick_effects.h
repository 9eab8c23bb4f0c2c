// The running effects on the ticks after a row's first: slides, tone
// portamento, vibrato, arpeggio, retrigger, note cut and note delay.
#pragma once

#include <array>
#include <cstdint>

#include "player/song_state.h"

// A handler gets the channel and the whole parameter byte, or, in the
// extended table, the parameter's low nibble.
using TickEffect = void (*)(Channel& ch, uint8_t parameter);

// Indexed by the effect number; entry 0xE dispatches to tick_extended_table.
extern const std::array<TickEffect, 16> tick_effect_table;
// Indexed by the extended effect number (the parameter's high nibble).
extern const std::array<TickEffect, 16> tick_extended_table;

// One tick of every channel in use.
void apply_tick_effects();

// Moves period by `speed` towards porta_target without passing it.
void tone_porta_step(Channel& ch, uint16_t speed);
// Advances the vibrato by the speed in q's high nibble and offsets the
// frequency (not the period) by the depth in its low nibble.
void vibrato_step(Channel& ch, uint8_t q);
// volume + x - y of the parameter's nibbles, held to 0..63.
void volume_slide_by_difference(Channel& ch, uint8_t parameter);
