// The player's records: the song as loaded, the song position, the timing of
// the 1 kHz service, and one record per channel.
#pragma once

#include <cstdint>

// Channel::trigger: what the next phase 5 does with the channel's voice.
constexpr uint16_t trigger_none = 0;             // plays on as it is
constexpr uint16_t trigger_switch_in_place = 1;  // a sample number without a note: the new sample where the old one was
constexpr uint16_t trigger_restart = 2;          // a note: stopped, moved to its start and started again

struct Channel {
  uint16_t start_lo = 0;         // DRAM address of the current sample, bits 0..15
  uint16_t start_hi = 0;         // bits 16..23
  uint16_t frequency = 0;        // GF1 frequency control written by phase 5
  uint16_t volume = 0;           // 0..63
  uint16_t volume_prev = 0;      // ramp origin of this tick's voice update
  uint16_t finetune_offset = 0;  // finetune * 72: byte offset of the period_table row
  uint16_t loop_start = 0;       // bytes from the sample's start
  uint16_t loop_length = 0;      // bytes; above 2 the sample loops
  uint16_t sample_end = 0;       // end of the played part, bytes from the start
  uint16_t period = 0;           // Amiga period, 0 after a note cut
  uint16_t command = 0;          // effect number | parameter << 8
  uint8_t vibrato_pos = 0;
  uint8_t vibrato_depth = 0;
  uint8_t vibrato_speed = 0;     // speed << 4
  uint16_t porta_target = 0;
  uint16_t porta_speed = 0;
  uint16_t row_tick = 0;
  uint16_t sample = 0;
  uint16_t prev_sample = 0;
  uint16_t arp_period[3] = {0, 0, 0};
  uint16_t arp_index = 0;        // 0, 2 or 4
  uint16_t trigger = 0;          // trigger_none, _switch_in_place or _restart
  uint16_t voice_mode = 0;       // voice control at start: gus::voice_play_once or _looped
  uint16_t sample_offset = 0;    // bytes; 0 means none

  bool operator==(const Channel&) const = default;
};

struct SongState {
  uint16_t channel_count = 4;
  uint16_t master_volume = 64;
  uint8_t song_length = 0;
  uint8_t restart_pos = 0;
  uint8_t order_table[128] = {};
  uint16_t pattern_seg = 0;
  uint16_t speed = 0;
  uint16_t tick_countdown = 0;
  uint16_t row = 0;
  uint16_t order_pos = 0;
  uint16_t break_row = 0;
  uint32_t pattern_ptr = 0;
  uint32_t old_timer_vector = 0;
  uint32_t tick_step = 0;
  uint32_t tick_accum = 0;
  uint16_t ms_since_tick = 0;
  uint16_t bios_chain_countdown = 0;
  Channel channels[8] = {};

  bool operator==(const SongState&) const = default;
};

extern SongState song;
