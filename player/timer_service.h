// The 1 kHz timer service: it owns interrupt 08h while the music plays and
// turns the module's tempo into sequencer ticks and the two voice-update
// phases that follow each tick.
#pragma once

#include <cstdint>

#include "player/tick_rate.h"  // set_tick_rate, which timer_start uses too

// Song position for a start from the beginning: the first tick reads order 0.
void song_reset();
// Installs timer_isr, runs the timer at 1193 clocks (1000.15 Hz) and switches
// the card's output on.
void timer_start();
// Restores the timer's rate and handler and leaves the card silent.
void timer_stop();
// The interrupt 08h handler while playing; never called directly.
void timer_isr();

namespace timer {

constexpr uint32_t vector_08h_offset_address = 0x0020;  // offset word, then segment word
constexpr uint32_t vector_08h_segment_address = 0x0022;
constexpr uint16_t pic_command_port = 0x20;
constexpr uint8_t pic_end_of_interrupt = 0x20;
constexpr uint16_t pit_channel0_port = 0x40;
constexpr uint16_t pit_control_port = 0x43;
constexpr uint8_t pit_channel0_square_wave = 0x36;  // channel 0, low then high byte, mode 3
constexpr uint16_t playing_divisor = 1193;          // 1,193,182 / 1193 = 1000.15 Hz
constexpr uint16_t start_tick_rate_hz = 50;
constexpr uint16_t start_ms_since_tick = 20;        // 20 * 50 Hz step = 2^32 - 16: tick on the 21st
constexpr uint16_t bios_chain_period = 55;          // interrupts per call of the old handler

}  // namespace timer
