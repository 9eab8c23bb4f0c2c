// The tempo as the tick accumulator's step: the 1 kHz service adds the step
// every millisecond and ticks on each carry out of bit 31.
#pragma once

#include <cstdint>

// tick_step := floor(hz * 2^32 / 1000), for hz below 1000.
void set_tick_rate(uint16_t hz);
