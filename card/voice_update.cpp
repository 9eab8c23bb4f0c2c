#include "card/voice_update.h"

#include "card/gus.h"
#include "card/gus_registers.h"
#include "card/tables.h"
#include "module/sample_table.h"
#include "player/song_state.h"

namespace {

using namespace gus;

// The card address of byte p of the channel's sample; a sample may cross a
// 64 KB boundary of card memory.
uint32_t sample_address(const Channel& ch, uint16_t p) {
  return (static_cast<uint32_t>(ch.start_hi) << 16) + ch.start_lo + p;
}

// The same test in both phases: does this tick restart or move the voice?
bool repositions(const Channel& ch) {
  if (ch.trigger == trigger_restart) return true;
  if (ch.trigger == trigger_switch_in_place) return ch.sample != ch.prev_sample;
  return ch.sample_offset != 0;
}

void restart(const Channel& ch) {
  gus_write8(reg_voice_control, control_stop);
  gus_delay();
  gus_write_address(reg_position_high, sample_address(ch, ch.sample_offset));
  gus_delay();
  // A repeated sample number keeps the end and loop the voice already has.
  if (ch.sample != ch.prev_sample) {
    gus_write_address(reg_end_high, sample_address(ch, ch.sample_end));
    gus_write_address(reg_loop_start_high, sample_address(ch, ch.loop_start));
    gus_write8(reg_voice_control, control_stop);
  }
  // stays stopped until the start pass
}

// How far the voice has got into the sample it played before. Without a
// previous sample (the channel's first sample number came without a note) the
// new sample starts from its beginning.
uint16_t distance_into_previous_sample(const Channel& ch) {
  if (ch.prev_sample == 0 || ch.prev_sample > SampleTable::entries) return 0;
  const uint16_t pos = gus_read_position();
  const uint16_t previous_start = static_cast<uint16_t>(sample_table.sample_dram_address[ch.prev_sample - 1]);
  return static_cast<uint16_t>(pos - previous_start);
}

void switch_in_place(Channel& ch) {
  uint16_t rel = distance_into_previous_sample(ch);
  // An empty new sample (sample_end 0) has no last byte: it starts at 0.
  if (rel >= ch.sample_end) rel = ch.sample_end == 0 ? 0 : static_cast<uint16_t>(ch.sample_end - 1);
  if (ch.sample_offset == 0) ch.sample_offset = rel;  // an effect-9 offset wins
  gus_write_address(reg_position_high, sample_address(ch, ch.sample_offset));
  gus_delay();
  gus_write_address(reg_end_high, sample_address(ch, ch.sample_end));
  gus_write_address(reg_loop_start_high, sample_address(ch, ch.loop_start));
  gus_write8(reg_voice_control, static_cast<uint8_t>(ch.voice_mode));
  gus_delay();
}

void move_to_offset(const Channel& ch) {
  gus_write_address(reg_position_high, sample_address(ch, ch.sample_offset));
  gus_delay();
}

void program_volume(const Channel& ch) {
  const uint16_t from = scaled_volume(ch.volume_prev);
  const uint16_t to = scaled_volume(ch.volume);
  if ((from >> 8) == (to >> 8)) {
    // A ramp between two volumes with one high byte would not run: set it.
    gus_write8(reg_ramp_control, control_stop);
    gus_write16(reg_current_volume, to);
  } else {
    volume_ramp(from, to);
  }
}

}  // namespace

uint16_t scaled_volume(uint16_t volume) {
  return volume_table[(volume * song.master_volume + 32) / 64];
}

void volume_ramp(uint16_t from, uint16_t to) {
  gus_write8(reg_ramp_control, control_stop);
  const bool up = from < to;
  // The card keeps the high byte of the 16-bit ramp bounds.
  gus_write16(reg_ramp_start, up ? from : to);
  gus_write16(reg_ramp_end, up ? to : from);
  gus_write8(reg_ramp_control, up ? ramp_up : ramp_down);
}

void voice_phase4() {
  for (uint16_t i = 0; i < song.channel_count; ++i) {
    Channel& ch = song.channels[i];
    gus_select_voice(static_cast<uint8_t>(i));
    if (!repositions(ch)) continue;
    const uint16_t from = scaled_volume(ch.volume_prev);
    ch.volume_prev = 0;  // phase 5 ramps the new start up from silence
    volume_ramp(from, volume_table[0]);
  }
}

void voice_phase5() {
  // Doubled per channel: at least 16 once done, so that neither phase runs
  // again before the next tick clears it.
  song.ms_since_tick = 1;
  for (uint16_t i = 0; i < song.channel_count; ++i) {
    Channel& ch = song.channels[i];
    gus_select_voice(static_cast<uint8_t>(i));
    if (ch.trigger == trigger_restart) {
      restart(ch);
    } else if (ch.trigger == trigger_switch_in_place) {
      if (ch.sample != ch.prev_sample) switch_in_place(ch);
    } else if (ch.sample_offset != 0) {
      move_to_offset(ch);
    }
    program_volume(ch);
    gus_write16(reg_frequency_control, ch.frequency);
    song.ms_since_tick = static_cast<uint16_t>(song.ms_since_tick * 2);
  }

  // Start pass: every restarted voice begins only now, with its new volume and
  // frequency in place.
  for (uint16_t i = 0; i < song.channel_count; ++i) {
    Channel& ch = song.channels[i];
    gus_select_voice(static_cast<uint8_t>(i));
    if (ch.trigger == trigger_restart) {
      gus_write8(reg_voice_control, static_cast<uint8_t>(ch.voice_mode));
      gus_delay();
    }
    ch.trigger = trigger_none;
    ch.sample_offset = 0;
  }
}
