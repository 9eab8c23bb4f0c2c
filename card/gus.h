// The UltraSound's ports and registers as the program reaches them. Every card
// access goes through these helpers.
#pragma once

#include <cstdint>

// The card's base port. The program's data holds 0x220; start-up sets 0x210
// before the first card access.
extern uint16_t gus_port;

void gus_select_voice(uint8_t voice);
void gus_select_register(uint8_t reg);
// Register `reg` <- value, through base+0x105 (8-bit) or base+0x104 (16-bit).
void gus_write8(uint8_t reg, uint8_t value);
void gus_write16(uint8_t reg, uint16_t value);
uint8_t gus_read8(uint8_t reg);
uint16_t gus_read16(uint8_t reg);
// A sample address into a register pair: the high register (`reg_high`) gets
// (address >> 7) & 0xFFFF, then the low one (`reg_high + 1`) (address & 0x7F) << 9.
void gus_write_address(uint8_t reg_high, uint32_t address);
// The low 16 bits of the selected voice's position, read back from 0x8A and 0x8B.
uint16_t gus_read_position();
// One DRAM byte: register 0x43 <- address bits 0..15, 0x44 <- bits 16..23,
// then the byte to base+0x107.
void gus_dram_write(uint32_t address, uint8_t value);
// Reads of base+0x000 that let the chip settle between voice writes.
void gus_delay();
void gus_mix_control(uint8_t value);
