// One of the GF1's 32 voices: its registers, decoded into plain integers when
// they are written, and the work of one output frame (sample, level, move,
// ramp), done for a run of frames at a time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pc/gf1_ramp.h"

namespace pc {

// DRAM addresses have 20 bits; a voice position adds 9 bits of fraction.
constexpr uint32_t gf1_dram_bytes = 1u << 20;
constexpr uint32_t gf1_dram_address_mask = gf1_dram_bytes - 1;
constexpr int gf1_position_fraction_bits = 9;
constexpr uint32_t gf1_position_mask = (gf1_dram_bytes << gf1_position_fraction_bits) - 1;

struct Gf1Voice {
  // Power-on: stopped, ramp stopped, silent, panned to the middle.
  uint8_t control = 0x03;     // register 0x00
  uint16_t frequency = 0;     // register 0x01; the step is frequency >> 1
  uint32_t loop_start = 0;    // registers 0x02/0x03, in 1/512 byte
  uint32_t end = 0;           // registers 0x04/0x05, in 1/512 byte
  uint32_t position = 0;      // registers 0x0A/0x0B, in 1/512 byte
  int volume = 0;             // register 0x09 bits 15..4: 12-bit volume
  uint8_t pan = 7;            // register 0x0C
  Gf1Ramp ramp;               // registers 0x06, 0x07, 0x08, 0x0D

  // `value` is the whole word for a 16-bit register, the byte for an 8-bit one.
  void write(uint8_t reg, uint16_t value);
  uint16_t read(uint8_t reg) const;

  bool moving() const { return (control & 0x03) == 0; }
  bool stopped() const { return !moving(); }
  uint32_t byte_address() const { return position >> gf1_position_fraction_bits; }
  // Its interpolated sample now, signed byte * 256 scale.
  int32_t sample(const uint8_t* dram) const;

  // Runs `frames` frames. Unless `mixing` is false (the output is muted, so
  // only the voice's state moves on), its output is added to `mix`
  // (interleaved left, right); when its output stays the same for every
  // frame of the run it goes to `constant` (left, right) instead.
  void run(int32_t* mix, size_t frames, const uint8_t* dram, bool mixing, int32_t* constant);

 private:
  uint64_t frames_to_crossing() const;
  void move(uint32_t frames, bool crossing);
};

}  // namespace pc
