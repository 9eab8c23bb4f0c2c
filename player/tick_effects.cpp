#include "player/tick_effects.h"

#include "card/tables.h"
#include "player/note_pitch.h"

namespace {

// An 8-bit volume result: bit 7 set means it went below 0.
uint16_t clamp_volume(uint8_t v) {
  if (v & 0x80) return 0;
  return v >= 64 ? 63 : v;
}

void no_effect(Channel&, uint8_t) {}

// Effect 0: the next of the three arpeggio periods.
void arpeggio(Channel& ch, uint8_t) { ch.frequency = freq_table[ch.arp_period[ch.arp_index / 2]]; }

void porta_up(Channel& ch, uint8_t s) {
  const uint16_t min = row_min_period(ch);
  uint16_t v = ch.period < s ? min : static_cast<uint16_t>(ch.period - s);
  if (v < min) v = min;
  ch.period = v;
  ch.frequency = freq_table[v];
}

void porta_down(Channel& ch, uint8_t s) {
  const uint16_t max = row_max_period(ch);
  uint16_t v = static_cast<uint16_t>(ch.period + s);
  if (v > max) v = max;
  ch.period = v;
  ch.frequency = freq_table[v];
}

void tone_porta(Channel& ch, uint8_t s) { tone_porta_step(ch, s); }

void vibrato(Channel& ch, uint8_t q) { vibrato_step(ch, q); }

void tone_porta_volume_slide(Channel& ch, uint8_t parameter) {
  volume_slide_by_difference(ch, parameter);
  tone_porta_step(ch, ch.porta_speed);
}

void vibrato_volume_slide(Channel& ch, uint8_t parameter) {
  volume_slide_by_difference(ch, parameter);
  vibrato_step(ch, static_cast<uint8_t>(ch.vibrato_speed | ch.vibrato_depth));
}

// Effect A: the up nibble wins over the down nibble.
void volume_slide(Channel& ch, uint8_t parameter) {
  const uint8_t x = parameter >> 4;
  const uint8_t y = parameter & 0x0F;
  const uint8_t v = static_cast<uint8_t>(x != 0 ? ch.volume + x : ch.volume - y);
  ch.volume = clamp_volume(v);
}

void extended_effect(Channel& ch, uint8_t parameter) {
  tick_extended_table[parameter >> 4](ch, static_cast<uint8_t>(parameter & 0x0F));
}

bool at_tick(const Channel& ch, uint8_t y) { return static_cast<uint8_t>(ch.row_tick) == y; }

// E9y: restart the note every y ticks; the pitch stays as it is.
void retrigger(Channel& ch, uint8_t y) {
  if (!at_tick(ch, y)) return;
  ch.row_tick = 0;
  ch.trigger = trigger_restart;
}

// ECy: silence the pitch at tick y.
void note_cut(Channel& ch, uint8_t y) {
  if (!at_tick(ch, y)) return;
  ch.period = 0;
  ch.frequency = 0;
}

// EDy: the note that the row step held back starts now.
void note_delay(Channel& ch, uint8_t y) {
  if (!at_tick(ch, y)) return;
  start_note(ch);
}

}  // namespace

void tone_porta_step(Channel& ch, uint16_t speed) {
  if (ch.period < ch.porta_target) {
    const uint16_t v = static_cast<uint16_t>(ch.period + speed);
    ch.period = v > ch.porta_target ? ch.porta_target : v;
  } else if (ch.period > ch.porta_target) {
    ch.period = (ch.period < speed || ch.period - speed < ch.porta_target)
                    ? ch.porta_target
                    : static_cast<uint16_t>(ch.period - speed);
  }
  ch.frequency = freq_table[ch.period];
}

void vibrato_step(Channel& ch, uint8_t q) {
  const uint8_t step = static_cast<uint8_t>((q & 0xF0) >> 2);
  const uint8_t depth = q & 0x0F;
  ch.vibrato_pos = static_cast<uint8_t>(ch.vibrato_pos + step);
  const uint8_t i = (ch.vibrato_pos >> 2) & 31;
  const uint16_t delta = static_cast<uint16_t>((vibrato_table[i] * depth) >> 7);
  // The first half of the cycle raises the pitch (a smaller period).
  uint16_t v = (ch.vibrato_pos & 0x80) ? static_cast<uint16_t>(ch.period + delta)
                                       : static_cast<uint16_t>(ch.period - delta);
  const uint16_t min = row_min_period(ch);
  const uint16_t max = row_max_period(ch);
  if (v < min) v = min;
  if (v > max) v = max;
  ch.frequency = freq_table[v];
}

void volume_slide_by_difference(Channel& ch, uint8_t parameter) {
  const uint8_t x = parameter >> 4;
  const uint8_t y = parameter & 0x0F;
  ch.volume = clamp_volume(static_cast<uint8_t>(ch.volume + x - y));
}

constexpr std::array<TickEffect, 16> tick_effect_table = {
    arpeggio,                 // 0 arpeggio
    porta_up,                 // 1 portamento up
    porta_down,               // 2 portamento down
    tone_porta,               // 3 tone portamento
    vibrato,                  // 4 vibrato
    tone_porta_volume_slide,  // 5 tone portamento and volume slide
    vibrato_volume_slide,     // 6 vibrato and volume slide
    no_effect,                // 7
    no_effect,                // 8
    no_effect,                // 9 sample offset: first tick only
    volume_slide,             // A volume slide
    no_effect,                // B position jump: first tick only
    no_effect,                // C set volume: first tick only
    no_effect,                // D pattern break: first tick only
    extended_effect,          // E extended effects
    no_effect,                // F speed or tempo: first tick only
};

constexpr std::array<TickEffect, 16> tick_extended_table = {
    no_effect,   // 0
    no_effect,   // 1 fine portamento up: first tick only
    no_effect,   // 2 fine portamento down: first tick only
    no_effect,   // 3
    no_effect,   // 4
    no_effect,   // 5
    no_effect,   // 6
    no_effect,   // 7
    no_effect,   // 8
    retrigger,   // 9 retrigger
    no_effect,   // A fine volume slide up: first tick only
    no_effect,   // B fine volume slide down: first tick only
    note_cut,    // C note cut
    note_delay,  // D note delay
    no_effect,   // E
    no_effect,   // F
};

void apply_tick_effects() {
  for (uint16_t c = 0; c < song.channel_count; ++c) {
    Channel& ch = song.channels[c];
    ch.volume_prev = ch.volume;
    ++ch.row_tick;
    ch.arp_index = static_cast<uint16_t>(ch.arp_index + 2);
    if (ch.arp_index >= 6) ch.arp_index = 0;
    if (ch.command == 0) continue;
    tick_effect_table[ch.command & 0x0F](ch, static_cast<uint8_t>(ch.command >> 8));
  }
}
