// The sequencer's tick: count down the row, read the next row of cells into
// the channel records, or run the tick effects.
#pragma once

#include <cstdint>

// One tick, from timer_isr.
void sequencer_tick();
// The row step: one cell per channel, then each channel's first-tick effect.
void process_row();
// Starts the next pattern of the order list, at break_row.
void advance_order();

// Twice the note (0..70) that a period stands for. Periods above 856 have no
// entry of their own and count as the lowest note, where 809..856 already go.
uint8_t note_of_period(uint16_t period);

namespace rows {

constexpr uint16_t rows_per_pattern = 64;
constexpr uint16_t bytes_per_cell = 4;
constexpr uint16_t order_table_entries = 128;
constexpr uint8_t restart_pos_limit = 120;  // restart positions from here on mean 0
constexpr uint16_t sample_count = 31;
constexpr uint16_t finetune_row_bytes = 72;  // 36 periods of 2 bytes

}  // namespace rows
