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

namespace voice {

constexpr uint8_t reg_control = 0x00;
constexpr uint8_t reg_frequency = 0x01;
constexpr uint8_t reg_loop_start = 0x02;  // high; low at 0x03
constexpr uint8_t reg_end = 0x04;         // high; low at 0x05
constexpr uint8_t reg_ramp_start = 0x07;
constexpr uint8_t reg_ramp_end = 0x08;
constexpr uint8_t reg_volume = 0x09;
constexpr uint8_t reg_position = 0x0A;  // high; low at 0x0B
constexpr uint8_t reg_ramp_control = 0x0D;

constexpr uint8_t control_stop = 3;    // voice control and ramp control alike
constexpr uint8_t ramp_up = 0x00;
constexpr uint8_t ramp_down = 0x40;

}  // namespace voice
