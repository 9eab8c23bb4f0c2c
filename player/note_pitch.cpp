/*
 * Looks up notes, period limits and frequencies in the card's tables, and starts a channel's note
 * from its target period.
 */
#include "player/note_pitch.h"

#include "card/tables.h"

namespace {
constexpr uint16_t highest_tabled_period = 856;
}  // namespace

uint8_t note_of_period(uint16_t period) {
  // The clamp keeps the index inside the table: 900 reads entry 856.
  return note_index_table[period > highest_tabled_period ? highest_tabled_period : period];
}

uint16_t row_min_period(const Channel& ch) {
  return period_at(static_cast<uint16_t>(ch.finetune_offset + highest_note_offset));
}

uint16_t row_max_period(const Channel& ch) { return period_at(ch.finetune_offset); }

void start_note(Channel& ch) {
  ch.trigger = trigger_restart;
  ch.vibrato_pos = 0;
  ch.period = ch.porta_target;
  ch.frequency = freq_table[ch.period];
}
