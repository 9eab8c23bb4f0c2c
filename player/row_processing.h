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
