// The GF1's mixing kernels, the card's hot loops: the frames of a moving
// voice at one level added to the sums of a run, and the sums saturated to
// the 16-bit stereo frames that the DAC gets. With SSE2 they work on eight
// frames side by side, and where the processor has SSSE3 a voice that moves
// at most two bytes a frame takes its eight byte pairs from one 16-byte load
// with a shuffle; AVX2 does sixteen frames at a time. The results are the
// chip's, bit for bit, on every path.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pc/gf1/gf1_volume.h"

namespace pc {

// Bytes that DRAM arrays for the kernels hold past the top address: the first
// is a copy of byte 0 (the next byte of the top address, without a wrap), the
// rest are there for whole 16-byte loads.
constexpr uint32_t gf1_dram_tail_bytes = 16;

// Linear interpolation between the byte at `position` (20 integer bits, 9 of
// fraction) and the next byte in DRAM (never the loop start), with the
// fraction's bits 8..1 as the weight. Both bytes are scaled by 256, so the
// chip's two floored products are exact and add up to
// s0 * 256 + (s1 - s0) * weight, which always fits 16 bits.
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

// The ways gf1_mix_moving can go; it takes the fastest this processor has.
// Tests and benchmarks run each one.
enum class Gf1MixKernel { portable, sse2, ssse3, avx2 };
bool gf1_mix_kernel_available(Gf1MixKernel kernel);
Gf1MixKernel gf1_mix_kernel_in_use();
void gf1_mix_moving_with(Gf1MixKernel kernel, int32_t* left, int32_t* right, uint32_t frames, const uint8_t* dram,
                         uint32_t position, uint32_t delta, Gf1Level left_level, Gf1Level right_level);

}  // namespace pc
