// The GF1's output level: a 12-bit logarithmic volume, lowered per side by the
// chip's pan offset table, applied to the interpolated sample as a mantissa
// multiply and an exponent shift.
#pragma once

#include <array>
#include <cstdint>

namespace pc {

constexpr int gf1_volume_max = 0xFFF;
constexpr int gf1_pan_positions = 16;
constexpr int gf1_pan_muted_index = 15;

// Subtracted from the volume before the level step; index p for the left side
// and 15 - p for the right. Index 15 mutes its side outright.
constexpr std::array<int, gf1_pan_positions> gf1_pan_offset_table = {
    0, 32, 64, 96, 128, 144, 192, 224, 256, 336, 400, 480, 608, 736, 1024, 0};

// One side's gain: contribution = (sample * multiplier) >> shift, which is
// floor(floor(s * (256 + M) / 512) / 2^(15 - E)) for exponent E and mantissa M
// of the lowered volume (two floors by powers of two are one). The product
// fits 32 bits: |s| <= 32768 and the multiplier <= 511. A multiplier of 0 is
// a silent side.
struct Gf1Level {
  int32_t multiplier = 0;
  int shift = 0;

  constexpr bool silent() const { return multiplier == 0; }
  constexpr int32_t apply(int32_t sample) const { return (sample * multiplier) >> shift; }
};

// A side whose lowered volume is zero or below makes no sound at all.
constexpr Gf1Level gf1_side_level(int volume, int pan_index) {
  if (pan_index == gf1_pan_muted_index) return Gf1Level{};
  const int lowered = volume - gf1_pan_offset_table[pan_index];
  if (lowered <= 0) return Gf1Level{};
  const int exponent = lowered >> 8;
  const int mantissa = lowered & 0xFF;
  return Gf1Level{256 + mantissa, 24 - exponent};
}

}  // namespace pc
