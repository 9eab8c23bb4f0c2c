#include "player/row_processing.h"

#include "card/gus_registers.h"
#include "card/tables.h"
#include "module/module_format.h"
#include "module/sample_table.h"
#include "platform/platform.h"
#include "player/note_pitch.h"
#include "player/row_effects.h"
#include "player/song_state.h"
#include "player/tick_effects.h"

namespace {

constexpr uint8_t restart_pos_limit = 120;  // restart positions from here on mean 0

struct Cell {
  uint8_t sample;    // 0 = no sample change
  uint16_t period;   // 12 bits; 0 = no note
  uint8_t effect;    // 0..15
  uint8_t parameter;
};

Cell decode_cell(const uint8_t* bytes) {
  Cell cell;
  cell.sample = static_cast<uint8_t>((bytes[0] & 0xF0) | (bytes[2] >> 4));
  cell.period = static_cast<uint16_t>(((bytes[0] & 0x0F) << 8) | bytes[1]);
  cell.effect = static_cast<uint8_t>(bytes[2] & 0x0F);
  cell.parameter = bytes[3];
  return cell;
}

void load_sample(Channel& ch, uint8_t s) {
  const uint16_t i = static_cast<uint16_t>(s - 1);
  ch.prev_sample = ch.sample;
  ch.sample = s;
  const uint16_t volume = sample_table.sample_volume[i];
  ch.volume = volume >= 64 ? 63 : volume;
  ch.trigger = trigger_switch_in_place;
  const uint32_t address = sample_table.sample_dram_address[i];
  ch.start_lo = static_cast<uint16_t>(address);
  ch.start_hi = static_cast<uint16_t>((address >> 16) & 0xFF);
  // Only the low nibble selects one of the 16 finetune rows; a larger byte
  // would address past period_table.
  ch.finetune_offset = static_cast<uint16_t>((sample_table.sample_finetune[i] & 0x0F) * period_row_bytes);
  ch.voice_mode = gus::voice_play_once;
  ch.sample_end = sample_table.sample_length[i];
  ch.loop_start = sample_table.sample_loop_start[i];
  ch.loop_length = sample_table.sample_loop_length[i];
  if (ch.loop_length > 2) {
    ch.voice_mode = gus::voice_play_looped;
    const uint16_t loop_end = static_cast<uint16_t>(ch.loop_start + ch.loop_length);
    if (loop_end <= ch.sample_end) ch.sample_end = loop_end;
  }
}

bool is_note_cut_or_delay(const Cell& cell) {
  const uint8_t x = cell.parameter >> 4;
  return cell.effect == effect_extended && (x == extended_note_cut || x == extended_note_delay);
}

void apply_cell(Channel& ch, const Cell& cell) {
  ch.volume_prev = ch.volume;
  // No sample table entry lies above 31: such a cell changes no sample.
  if (cell.sample != 0 && cell.sample <= SampleTable::entries) load_sample(ch, cell.sample);

  if (cell.period != 0) {
    const uint8_t n = note_of_period(cell.period);
    ch.porta_target = period_at(static_cast<uint16_t>(ch.finetune_offset + n));
    const bool tone_porta = cell.effect == effect_tone_porta || cell.effect == effect_tone_porta_volume_slide;
    const bool delayed =
        cell.effect == effect_extended && (cell.parameter >> 4) == extended_note_delay && (cell.parameter & 0x0F) != 0;
    if (tone_porta) {
      // glides to porta_target on the following ticks
    } else if (delayed) {
      ch.trigger = trigger_none;  // the tick effects start it at the delay tick
    } else {
      // A plain note; a delay of 0 ticks (ED0) starts at once as well.
      start_note(ch);
    }
  }

  ch.arp_index = 0;
  ch.command = static_cast<uint16_t>(cell.effect | (cell.parameter << 8));
  // Takes away a pitch offset that a vibrato or arpeggio left behind.
  if (cell.effect > last_pitch_effect && !is_note_cut_or_delay(cell)) ch.frequency = freq_table[ch.period];
  apply_row_effect(ch, ch.command);
  ch.row_tick = 0;
}

}  // namespace

void sequencer_tick() {
  song.ms_since_tick = 0;
  --song.tick_countdown;
  if (song.tick_countdown != 0) {
    apply_tick_effects();
    return;
  }
  process_row();
}

void process_row() {
  song.tick_countdown = song.speed;
  if (song.row >= rows_per_pattern) advance_order();
  // The row's far address, normalised: pattern data may exceed 64 KB.
  const uint16_t row_segment = static_cast<uint16_t>(song.pattern_seg + (song.pattern_ptr >> 4));
  const uint8_t* row_cells = platform::paragraph_pointer(row_segment) + (song.pattern_ptr & 0x0F);
  for (uint16_t c = 0; c < song.channel_count; ++c) {
    apply_cell(song.channels[c], decode_cell(row_cells + bytes_per_cell * c));
  }
  ++song.row;
  song.pattern_ptr += static_cast<uint32_t>(song.channel_count) * bytes_per_cell;
}

void advance_order() {
  // A song_length above 128 would run past order_table: its end counts as the
  // song's end too.
  const uint8_t position = static_cast<uint8_t>(song.order_pos);
  if (position >= song.song_length || position >= order_table_entries) {
    song.order_pos = song.restart_pos < restart_pos_limit ? song.restart_pos : 0;
  }
  const uint32_t pattern = song.order_table[static_cast<uint8_t>(song.order_pos)];
  song.pattern_ptr = pattern * song.channel_count * 256 +
                     static_cast<uint32_t>(song.break_row) * song.channel_count * bytes_per_cell;
  song.row = song.break_row;
  song.break_row = 0;
  ++song.order_pos;
}
