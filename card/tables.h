// Pitch and volume tables: periods to GF1 frequency control, notes to periods,
// the vibrato wave and channel volume to card volume.
#pragma once

#include <array>
#include <cstdint>

// Frequency control per period 0..908; built at start-up (build_freq_table).
extern std::array<uint16_t, 909> freq_table;
void build_freq_table();

// 16 finetune rows of 36 notes, row-major. A channel addresses it by byte
// offset: finetune_offset (finetune * 72) + 2 * note.
constexpr uint16_t period_row_bytes = 72;  // 36 periods of 2 bytes
extern const std::array<uint16_t, 16 * 36> period_table;
inline uint16_t period_at(uint16_t byte_offset) { return period_table[byte_offset >> 1]; }

// Twice the note (0..70) for each period 0..856.
extern const std::array<uint8_t, 857> note_index_table;
extern const std::array<uint8_t, 32> vibrato_table;
extern const std::array<uint16_t, 64> volume_table;
