// Pattern data in the emulated machine's memory, written cell by cell, and
// samples in the sample table: what the loader would have left.
#pragma once

#include <cstdint>

#include "module/sample_table.h"
#include "pc/machine.h"
#include "player/song_state.h"

namespace test {

constexpr uint16_t pattern_paragraph = 0x3000;

struct CellData {
  uint8_t sample = 0;
  uint16_t period = 0;
  uint8_t effect = 0;
  uint8_t parameter = 0;
};

// The module's cell layout: sample high nibble and period high bits in byte
// 0, period low byte in byte 1, sample low nibble and effect in byte 2.
inline void put_cell(pc::Machine& machine, uint8_t pattern, uint8_t row, uint8_t channel, CellData cell) {
  const uint32_t at = (static_cast<uint32_t>(pattern_paragraph) << 4) + pattern * song.channel_count * 256u +
                      row * song.channel_count * 4u + channel * 4u;
  machine.memory().write8(at, static_cast<uint8_t>((cell.sample & 0xF0) | ((cell.period >> 8) & 0x0F)));
  machine.memory().write8(at + 1, static_cast<uint8_t>(cell.period));
  machine.memory().write8(at + 2, static_cast<uint8_t>(((cell.sample & 0x0F) << 4) | (cell.effect & 0x0F)));
  machine.memory().write8(at + 3, cell.parameter);
}

inline void put_sample(uint8_t s, uint32_t address, uint16_t length, uint16_t volume, uint16_t finetune,
                       uint16_t loop_start, uint16_t loop_length) {
  const int i = s - 1;
  sample_table.sample_dram_address[i] = address;
  sample_table.sample_length[i] = length;
  sample_table.sample_volume[i] = volume;
  sample_table.sample_finetune[i] = finetune;
  sample_table.sample_loop_start[i] = loop_start;
  sample_table.sample_loop_length[i] = loop_length;
}

}  // namespace test
