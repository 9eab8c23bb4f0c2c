// The GF1's ports (offsets from the card's base port) and register numbers,
// by the names the program's side (card/gus_registers.h) gives them too. The
// meaning of each bit is described where it is decoded: pc/gf1/gf1.cpp for
// the ports and global registers, pc/gf1/gf1_voice.cpp and
// pc/gf1/gf1_ramp.cpp for a voice.
#pragma once

#include <cstdint>

namespace pc::gf1 {

// Ports, relative to the base port.
constexpr uint16_t mix_control = 0x000;      // board latch, write-only: line in, line out (muted or not)
constexpr uint16_t irq_status = 0x006;       // reads 0: the card raises no interrupts
constexpr uint16_t voice_select = 0x102;     // 5 bits: the voice that voice registers reach
constexpr uint16_t register_select = 0x103;  // the register that the data ports reach
constexpr uint16_t data_low = 0x104;         // a word here moves a 16-bit register; a byte is latched
constexpr uint16_t data_high = 0x105;        // moves the latched low byte and this one to the register
constexpr uint16_t dram_data = 0x107;        // the DRAM byte at the DRAM address (not advanced)

// The two blocks of 16 ports the card decodes.
constexpr uint16_t low_block = 0x000;
constexpr uint16_t high_block = 0x100;
constexpr uint16_t block_ports = 16;

// Voice registers (write numbers; reading uses the number | reg_read_flag).
// An address is 20 bits: high bits 12..0 hold bits 19..7, low bits 15..9
// bits 6..0, below them a fraction.
constexpr uint8_t reg_voice_control = 0x00;      // stopped, stop, loop, direction: the voice moves unless stopped
constexpr uint8_t reg_frequency_control = 0x01;  // the position's step per frame, in 1/1024 of a byte
constexpr uint8_t reg_loop_start_high = 0x02;    // a looped voice that crosses its end goes on from here
constexpr uint8_t reg_loop_start_low = 0x03;     // with a 4-bit fraction
constexpr uint8_t reg_end_high = 0x04;           // past it (strictly) the voice stops or loops
constexpr uint8_t reg_end_low = 0x05;            // with a 4-bit fraction
constexpr uint8_t reg_ramp_rate = 0x06;          // the ramp's step (bits 5..0) and how often it is taken (7..6)
constexpr uint8_t reg_ramp_start = 0x07;         // the ramp's lower bound, volume bits 11..4
constexpr uint8_t reg_ramp_end = 0x08;           // the ramp's upper bound
constexpr uint8_t reg_current_volume = 0x09;     // the 12-bit volume in bits 15..4, which the ramp moves
constexpr uint8_t reg_position_high = 0x0A;      // where the voice reads and interpolates
constexpr uint8_t reg_position_low = 0x0B;       // with a 9-bit fraction
constexpr uint8_t reg_pan_position = 0x0C;       // 0 left .. 15 right: the pan law's offset per side
constexpr uint8_t reg_ramp_control = 0x0D;       // stopped, stop, loop, direction of the volume ramp
constexpr uint8_t reg_active_voices = 0x0E;      // the chip's voice count - 1, and so its output rate
constexpr uint8_t last_voice_register = 0x0E;
constexpr uint8_t reg_read_flag = 0x80;

// Global registers.
constexpr uint8_t reg_dma_control = 0x41;         // kept; reading acknowledges a DMA interrupt (none here)
constexpr uint8_t reg_dma_start_address = 0x42;   // kept, 16-bit; no DMA is done
constexpr uint8_t reg_dram_address_low = 0x43;    // 16-bit: DRAM address bits 15..0
constexpr uint8_t reg_dram_address_high = 0x44;   // DRAM address bits 19..16, in the low 4 bits
constexpr uint8_t reg_timer_control = 0x45;       // kept; the card's timers are not modelled
constexpr uint8_t reg_timer1_count = 0x46;        // kept
constexpr uint8_t reg_timer2_count = 0x47;        // kept
constexpr uint8_t reg_sampling_frequency = 0x48;  // kept; no sampling is done
constexpr uint8_t reg_sampling_control = 0x49;    // kept; reading acknowledges a sampling interrupt (none here)
constexpr uint8_t reg_joystick_trim = 0x4B;       // kept
constexpr uint8_t reg_reset = 0x4C;               // run (else held in reset), DAC on, IRQs on
constexpr uint8_t reg_irq_source = 0x8F;          // read: no voice has an interrupt pending

// Registers that move 16 bits; all others move 8, in the data high byte.
constexpr bool register_is_16bit(uint8_t reg) {
  switch (reg & 0x7F) {
    case reg_frequency_control:
    case reg_loop_start_high:
    case reg_loop_start_low:
    case reg_end_high:
    case reg_end_low:
    case reg_current_volume:
    case reg_position_high:
    case reg_position_low:
      return true;
    default:
      break;
  }
  return reg == reg_dma_start_address || reg == reg_dram_address_low;
}

}  // namespace pc::gf1
