// The GF1's mixing kernels, the card's hot loops: the frames of a moving
// voice at one level added to the sums of a run, and the sums saturated to
// the 16-bit stereo frames that the DAC gets. With SSE2 they work on eight
// frames side by side; the results are the chip's, bit for bit, either way.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pc/gf1_volume.h"

namespace pc {

// Linear interpolation between the byte at `position` (20 integer bits, 9 of
// fraction) and the next byte in DRAM (never the loop start), with the
// fraction's bits 8..1 as the weight. Both bytes are scaled by 256, so the
// chip's two floored products are exact and add up to
// s0 * 256 + (s1 - s0) * weight, which always fits 16 bits. `dram` holds one
// byte past the top address (a copy of byte 0), so the next byte needs no wrap.
inline int32_t gf1_interpolate(const uint8_t* dram, uint32_t position) {
  const uint32_t address = position >> 9;
  const int32_t weight = static_cast<int32_t>((position >> 1) & 0xFF);
  const int32_t s0 = static_cast<int8_t>(dram[address]);
  const int32_t s1 = static_cast<int8_t>(dram[address + 1]);
  return s0 * 256 + (s1 - s0) * weight;
}

// Adds `frames` frames of a voice that starts at `position` and moves by
// `delta` (1/512 byte; two's complement going backwards) after each frame,
// at one level per side. The caller keeps every position of the run inside
// DRAM. `left` and `right` have room for gf1_mix_padding_frames more, which
// may be added 0.
void gf1_mix_moving(int32_t* left, int32_t* right, uint32_t frames, const uint8_t* dram, uint32_t position,
                    uint32_t delta, Gf1Level left_level, Gf1Level right_level);

// Frame i of `interleaved` becomes left[i] + constant_left and right[i] +
// constant_right, each saturated to 16 bits.
void gf1_saturate(int16_t* interleaved, const int32_t* left, const int32_t* right, size_t frames,
                  int32_t constant_left, int32_t constant_right);

}  // namespace pc
