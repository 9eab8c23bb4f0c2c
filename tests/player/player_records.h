// Shared set-up of the player's tests: the system's records as at program
// load, with the frequency table built as card_init builds it.
#pragma once

#include <cstdint>

#include "card/tables.h"
#include "module/sample_table.h"
#include "player/song_state.h"

namespace test {

inline void reset_player_records() {
  song = SongState{};
  sample_table = SampleTable{};
  build_freq_table();
}

// Finetune rows as finetune_offset holds them.
constexpr uint16_t finetune_row(uint16_t finetune) { return static_cast<uint16_t>(finetune * 72); }

inline uint16_t effect(uint8_t number, uint8_t parameter) {
  return static_cast<uint16_t>(number | (parameter << 8));
}

}  // namespace test
