// A channel's notes and periods: the note that a period stands for, the ends
// of the channel's finetune row, and the start of a note.
#pragma once

#include <cstdint>

#include "player/song_state.h"

constexpr uint8_t highest_note_offset = 70;  // note 35, twice

// Twice the note (0..70) that a period stands for. Periods above 856 have no
// entry of their own and count as the lowest note, where 809..856 already go.
uint8_t note_of_period(uint16_t period);

// The ends of the channel's finetune row: note 35 and note 0.
uint16_t row_min_period(const Channel& ch);
uint16_t row_max_period(const Channel& ch);

// The note at porta_target starts: phase 5 restarts the voice with the
// vibrato from its beginning and the target's pitch.
void start_note(Channel& ch);
