// One of the GF1's 32 voices: its registers, decoded into plain integers when
// they are written, and the work of one output frame (sample, level, move,
// ramp), done for a run of frames at a time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pc/gf1/gf1_ramp.h"

namespace pc {

// DRAM addresses have 20 bits; a voice position adds 9 bits of fraction.
constexpr uint32_t gf1_dram_bytes = 1u << 20;
constexpr uint32_t gf1_dram_address_mask = gf1_dram_bytes - 1;
constexpr int gf1_position_fraction_bits = 9;
constexpr uint32_t gf1_position_mask = (gf1_dram_bytes << gf1_position_fraction_bits) - 1;
// The most frames one call of Gf1Voice::run may be asked for.
constexpr size_t gf1_max_run_frames = 512;

// The sums of one run of frames, per side: frame by frame, and the part that
// is the same in every frame. Both arrays hold gf1_mix_padding_frames more
// than the run's frames, which may be added 0.
constexpr size_t gf1_mix_padding_frames = 8;

struct Gf1Mix {
  int32_t* left;
  int32_t* right;
  int32_t constant_left;
  int32_t constant_right;
};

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
  // Neither moving nor ramping: it sounds the same in every frame.
  bool at_rest() const { return !moving() && !ramp.running(); }
  uint32_t byte_address() const { return position >> gf1_position_fraction_bits; }
  // Its interpolated sample now, signed byte * 256 scale. `dram` holds one
  // byte past the top: a copy of byte 0.
  int32_t sample(const uint8_t* dram) const;

  // Runs `frames` frames (at most gf1_max_run_frames). Unless `mixing` is
  // false (the output is muted, so only the voice's state moves on), its
  // output is added to `mix`; when it stays the same for every frame of the
  // run, to the constant part. `dram_writes` counts the writes to DRAM so far.
  void run(Gf1Mix& mix, size_t frames, const uint8_t* dram, uint64_t dram_writes, bool mixing);
  // For a voice at rest: adds its output to the constant part.
  void hold(Gf1Mix& mix, const uint8_t* dram, uint64_t dram_writes) {
    if (!held_valid_ || held_dram_writes_ != dram_writes) find_held_output(dram, dram_writes);
    mix.constant_left += held_left_;
    mix.constant_right += held_right_;
  }

 private:
  uint64_t frames_to_crossing() const;
  void move(uint32_t frames, bool crossing);
  void find_held_output(const uint8_t* dram, uint64_t dram_writes);
  void run_steady(Gf1Mix& mix, size_t offset, uint32_t frames, const uint8_t* dram) const;
  uint32_t run_ramping(Gf1Mix& mix, size_t offset, uint32_t frames, const uint8_t* dram, bool mixing);

  // Frames until the one whose move crosses a bound, counted down from run
  // to run while no register is written.
  bool crossing_known_ = false;
  uint64_t frames_to_crossing_ = 0;
  // The output of a voice at rest, while nothing it depends on is written.
  bool held_valid_ = false;
  uint64_t held_dram_writes_ = 0;
  int32_t held_left_ = 0;
  int32_t held_right_ = 0;
};

}  // namespace pc
