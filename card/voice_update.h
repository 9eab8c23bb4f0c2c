// Carries what a tick left in the channel records to the GF1 voices: phase 4
// fades out the voices about to restart or move, phase 5 programs every voice
// in use and then starts the restarted ones together.
#pragma once

#include <cstdint>

// 4 ms after a tick: ramp towards silence every voice that will restart, switch
// sample or move to an offset.
void voice_phase4();
// 5 ms after a tick: positions, volumes and frequencies of every voice in use,
// then the start pass. Leaves ms_since_tick at 2^channel_count.
void voice_phase5();
// Programs the selected voice's volume ramp from one card volume to another.
void volume_ramp(uint16_t from, uint16_t to);
// Card volume of a channel volume 0..63, scaled by master_volume / 64.
uint16_t scaled_volume(uint16_t volume);
