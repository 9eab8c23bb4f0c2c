// The UltraSound's ports, registers and the values the program writes to
// them: the card's side of every access in card/ and module/, each named once.
#pragma once

#include <cstdint>

namespace gus {

// The card's base port, where start-up places gus_port: the card's jumpers
// allow 0x210 to 0x260 in steps of 0x10, and this program is for 0x210.
constexpr uint16_t base_port = 0x210;

// Port offsets from gus_port.
constexpr uint16_t mix_control = 0x000;  // write-only board latch; reading it only lets time pass
constexpr uint16_t irq_status = 0x006;
constexpr uint16_t voice_select = 0x102;
constexpr uint16_t register_select = 0x103;
constexpr uint16_t data_low = 0x104;   // 16-bit register data
constexpr uint16_t data_high = 0x105;  // 8-bit register data
constexpr uint16_t dram_data = 0x107;  // the DRAM byte at the address in 0x43/0x44

// Voice registers, of the voice selected at voice_select. Reading one back
// selects its number | reg_read.
constexpr uint8_t reg_voice_control = 0x00;
constexpr uint8_t reg_frequency = 0x01;
constexpr uint8_t reg_loop_start = 0x02;  // high; low at 0x03
constexpr uint8_t reg_end = 0x04;         // high; low at 0x05
constexpr uint8_t reg_ramp_rate = 0x06;   // bits 7..6 update interval, 5..0 increment
constexpr uint8_t reg_ramp_start = 0x07;  // 8-bit: the high byte of a 16-bit write
constexpr uint8_t reg_ramp_end = 0x08;
constexpr uint8_t reg_volume = 0x09;       // current volume, 16-bit
constexpr uint8_t reg_position = 0x0A;     // high; low at 0x0B
constexpr uint8_t reg_pan = 0x0C;          // 0 left .. 15 right
constexpr uint8_t reg_ramp_control = 0x0D;
constexpr uint8_t reg_active_voices = 0x0E;  // bits 4..0 voices - 1, bits 7..6 set
constexpr uint8_t reg_read = 0x80;
constexpr uint8_t reg_position_read = reg_position | reg_read;  // high; low at 0x8B

// Global registers.
constexpr uint8_t reg_dma_control = 0x41;       // reading acknowledges a DMA interrupt
constexpr uint8_t reg_dram_address_low = 0x43;  // DRAM address bits 15..0
constexpr uint8_t reg_dram_address_high = 0x44; // DRAM address bits 19..16
constexpr uint8_t reg_timer_control = 0x45;
constexpr uint8_t reg_sampling_control = 0x49;  // reading acknowledges a sampling interrupt
constexpr uint8_t reg_reset = 0x4C;             // bit 0 run, bit 1 DAC on, bit 2 IRQs on
constexpr uint8_t reg_irq_source = 0x8F;

// Voice control and ramp control alike: stop (and stay stopped).
constexpr uint8_t control_stop = 3;
// Voice control at a voice's start (Channel::voice_mode): forward once, or
// forward looped between loop start and end.
constexpr uint8_t voice_play_once = 0;
constexpr uint8_t voice_play_looped = 8;
// Ramp control: run the volume ramp up or down.
constexpr uint8_t ramp_up = 0x00;
constexpr uint8_t ramp_down = 0x40;
constexpr uint8_t ramp_rate_fastest = 0x3F;  // every frame, by 63

constexpr uint8_t reset_hold = 0;
constexpr uint8_t reset_run = 1;
constexpr uint8_t reset_run_dac_irq = 7;
constexpr uint8_t active_voices_fixed_bits = 0xC0;

// Mix control: bit 0 disables line in, bit 1 line out.
constexpr uint8_t mix_output_on = 1;
constexpr uint8_t mix_output_off = 3;

// Reads of mix_control between two writes to a running voice: the chip
// rewrites a voice's state a few voice slots after reading it, and six reads
// outlast that.
constexpr int settling_reads = 6;

}  // namespace gus
