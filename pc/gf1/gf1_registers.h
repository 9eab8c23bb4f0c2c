// The GF1's ports (offsets from the card's base port) and register numbers.
// The meaning of each bit is described where it is decoded: pc/gf1/gf1.cpp for the
// ports and global registers, pc/gf1/gf1_voice.cpp and pc/gf1/gf1_ramp.cpp for a voice.
#pragma once

#include <cstdint>

namespace pc {

// Ports, relative to the base port.
constexpr uint16_t gf1_mix_control_offset = 0x000;
constexpr uint16_t gf1_irq_status_offset = 0x006;
constexpr uint16_t gf1_voice_select_offset = 0x102;
constexpr uint16_t gf1_register_select_offset = 0x103;
constexpr uint16_t gf1_data_low_offset = 0x104;
constexpr uint16_t gf1_data_high_offset = 0x105;
constexpr uint16_t gf1_dram_data_offset = 0x107;

// The two blocks of 16 ports the card decodes.
constexpr uint16_t gf1_low_block_offset = 0x000;
constexpr uint16_t gf1_high_block_offset = 0x100;
constexpr uint16_t gf1_block_ports = 16;

// Voice registers (write numbers; reading uses the number | 0x80).
constexpr uint8_t gf1_voice_control = 0x00;
constexpr uint8_t gf1_frequency_control = 0x01;
constexpr uint8_t gf1_loop_start_high = 0x02;
constexpr uint8_t gf1_loop_start_low = 0x03;
constexpr uint8_t gf1_end_high = 0x04;
constexpr uint8_t gf1_end_low = 0x05;
constexpr uint8_t gf1_ramp_rate = 0x06;
constexpr uint8_t gf1_ramp_start = 0x07;
constexpr uint8_t gf1_ramp_end = 0x08;
constexpr uint8_t gf1_current_volume = 0x09;
constexpr uint8_t gf1_position_high = 0x0A;
constexpr uint8_t gf1_position_low = 0x0B;
constexpr uint8_t gf1_pan_position = 0x0C;
constexpr uint8_t gf1_ramp_control = 0x0D;
constexpr uint8_t gf1_active_voices = 0x0E;
constexpr uint8_t gf1_last_voice_register = 0x0E;
constexpr uint8_t gf1_read_flag = 0x80;

// Global registers.
constexpr uint8_t gf1_dma_control = 0x41;
constexpr uint8_t gf1_dma_start_address = 0x42;
constexpr uint8_t gf1_dram_address_low = 0x43;
constexpr uint8_t gf1_dram_address_high = 0x44;
constexpr uint8_t gf1_timer_control = 0x45;
constexpr uint8_t gf1_timer1_count = 0x46;
constexpr uint8_t gf1_timer2_count = 0x47;
constexpr uint8_t gf1_sampling_frequency = 0x48;
constexpr uint8_t gf1_sampling_control = 0x49;
constexpr uint8_t gf1_joystick_trim = 0x4B;
constexpr uint8_t gf1_reset = 0x4C;
constexpr uint8_t gf1_irq_source = 0x8F;

// Registers that move 16 bits; all others move 8, in the data high byte.
constexpr bool gf1_register_is_16bit(uint8_t reg) {
  switch (reg & 0x7F) {
    case gf1_frequency_control:
    case gf1_loop_start_high:
    case gf1_loop_start_low:
    case gf1_end_high:
    case gf1_end_low:
    case gf1_current_volume:
    case gf1_position_high:
    case gf1_position_low:
      return true;
    default:
      break;
  }
  return reg == gf1_dma_start_address || reg == gf1_dram_address_low;
}

}  // namespace pc
