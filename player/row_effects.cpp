#include "player/row_effects.h"

#include "card/tables.h"
#include "module/module_format.h"
#include "player/note_pitch.h"
#include "player/tick_rate.h"

namespace {

constexpr uint16_t last_row = rows_per_pattern - 1;

void set_command_parameter(Channel& ch, uint8_t parameter) {
  ch.command = static_cast<uint16_t>((ch.command & 0x00FF) | (parameter << 8));
}

void no_effect(Channel&, uint8_t) {}

// The note `steps` above note n (both twice the note), at most note 35.
uint8_t notes_up(uint8_t n, uint8_t steps) {
  const uint8_t up = static_cast<uint8_t>(n + 2 * steps);
  return up > highest_note_offset ? highest_note_offset : up;
}

// The channel's period snapped to a note of its own finetune row (twice the
// note). note_index_table knows the finetune-0 notes; a row of negative
// finetune (8 to 15) lies up to one note lower, so a note played from it would
// snap a semitone flat: there the next note up is taken while its period is
// still at least the channel's.
uint8_t note_in_row(const Channel& ch) {
  uint8_t n = note_of_period(ch.period);
  if (n < highest_note_offset && period_at(static_cast<uint16_t>(ch.finetune_offset + n + 2)) >= ch.period) n += 2;
  return n;
}

// Effect 0, also for the empty command: the three periods of the arpeggio.
void arpeggio_setup(Channel& ch, uint8_t parameter) {
  const uint8_t n = note_in_row(ch);
  const uint8_t hi = parameter >> 4;
  const uint8_t lo = parameter & 0x0F;
  ch.arp_period[0] = period_at(static_cast<uint16_t>(ch.finetune_offset + n));
  ch.arp_period[1] = period_at(static_cast<uint16_t>(ch.finetune_offset + notes_up(n, hi)));
  ch.arp_period[2] = period_at(static_cast<uint16_t>(ch.finetune_offset + notes_up(n, lo)));
}

// Effect 3: a speed of 0 continues with the last one.
void tone_porta_memory(Channel& ch, uint8_t parameter) {
  if (parameter == 0) parameter = static_cast<uint8_t>(ch.porta_speed);
  ch.porta_speed = parameter;
  set_command_parameter(ch, parameter);
}

// Effect 4: depth and speed are each remembered on their own.
void vibrato_memory(Channel& ch, uint8_t parameter) {
  uint8_t depth = parameter & 0x0F;
  uint8_t speed = parameter & 0xF0;
  if (depth == 0) depth = ch.vibrato_depth;
  if (speed == 0) speed = ch.vibrato_speed;
  ch.vibrato_depth = depth;
  ch.vibrato_speed = speed;
  set_command_parameter(ch, static_cast<uint8_t>(speed | depth));
}

// Effect 9. An empty sample (sample_end 0) has no last byte to fall back to:
// it gets no offset.
void sample_offset(Channel& ch, uint8_t parameter) {
  uint16_t offset = static_cast<uint16_t>(parameter << 8);
  if (offset >= ch.sample_end) offset = ch.sample_end == 0 ? 0 : static_cast<uint16_t>(ch.sample_end - 1);
  ch.sample_offset = offset;
}

// Effect B: the pattern ends after this row; the order advance goes on there.
void position_jump(Channel&, uint8_t parameter) {
  song.row = last_row;
  song.order_pos = parameter;
}

void set_volume(Channel& ch, uint8_t parameter) { ch.volume = parameter >= 64 ? 63 : parameter; }

// Effect D: the parameter's nibbles are decimal digits. Rows past 63 (from
// 0x5E and 0x5F) are held to 63, as 0x64 and above are.
void pattern_break(Channel&, uint8_t parameter) {
  song.row = last_row;
  const uint8_t p = parameter >= 0x64 ? 0x63 : parameter;
  const uint16_t break_row = static_cast<uint16_t>(10 * (p >> 4) + (p & 0x0F));
  song.break_row = break_row > last_row ? last_row : break_row;
}

void extended_effect(Channel& ch, uint8_t parameter) {
  row_extended_table[parameter >> 4](ch, static_cast<uint8_t>(parameter & 0x0F));
}

// Effect F: up to 31 the ticks per row, from 32 the tempo in beats a minute.
void speed_or_tempo(Channel&, uint8_t parameter) {
  if (parameter == 0) return;
  if (parameter < 32) {
    song.speed = parameter;
    song.tick_countdown = parameter;  // the current row already lasts the new number
    return;
  }
  const uint8_t tick_rate = static_cast<uint8_t>(static_cast<uint16_t>(2 * parameter) / 5);
  set_tick_rate(tick_rate);
}

void fine_porta_up(Channel& ch, uint8_t y) {
  const uint16_t min = row_min_period(ch);
  ch.period = (ch.period < y || ch.period - y < min) ? min : static_cast<uint16_t>(ch.period - y);
}

void fine_porta_down(Channel& ch, uint8_t y) {
  const uint16_t max = row_max_period(ch);
  const uint16_t v = static_cast<uint16_t>(ch.period + y);
  ch.period = v > max ? max : v;
}

void fine_volume_up(Channel& ch, uint8_t y) {
  const uint16_t v = static_cast<uint16_t>(ch.volume + y);
  ch.volume = v > 63 ? 63 : v;
}

void fine_volume_down(Channel& ch, uint8_t y) { ch.volume = ch.volume < y ? 0 : static_cast<uint16_t>(ch.volume - y); }

}  // namespace

constexpr std::array<RowEffect, 16> row_effect_table = {
    arpeggio_setup,     // 0 arpeggio
    no_effect,          // 1 portamento up: per tick
    no_effect,          // 2 portamento down: per tick
    tone_porta_memory,  // 3 tone portamento
    vibrato_memory,     // 4 vibrato
    no_effect,          // 5 tone portamento and volume slide: per tick
    no_effect,          // 6 vibrato and volume slide: per tick
    no_effect,          // 7
    no_effect,          // 8
    sample_offset,      // 9 sample offset
    no_effect,          // A volume slide: per tick
    position_jump,      // B position jump
    set_volume,         // C set volume
    pattern_break,      // D pattern break
    extended_effect,    // E extended effects
    speed_or_tempo,     // F speed or tempo
};

constexpr std::array<RowEffect, 16> row_extended_table = {
    no_effect,         // 0
    fine_porta_up,     // 1 fine portamento up
    fine_porta_down,   // 2 fine portamento down
    no_effect,         // 3
    no_effect,         // 4
    no_effect,         // 5
    no_effect,         // 6
    no_effect,         // 7
    no_effect,         // 8
    no_effect,         // 9 retrigger: per tick
    fine_volume_up,    // A fine volume slide up
    fine_volume_down,  // B fine volume slide down
    no_effect,         // C note cut: per tick
    no_effect,         // D note delay: held back by the row step, started per tick
    no_effect,         // E
    no_effect,         // F
};

void apply_row_effect(Channel& ch, uint16_t command) {
  row_effect_table[command & 0x0F](ch, static_cast<uint8_t>(command >> 8));
}
