#include "pc/gf1_mix.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pc {

namespace {

constexpr uint32_t block_frames = 8;
// Frames whose DRAM bytes are gathered before their levels are applied.
constexpr uint32_t pass_frames = 256;

int16_t saturate(int32_t value) {
  return static_cast<int16_t>(value < INT16_MIN ? INT16_MIN : value > INT16_MAX ? INT16_MAX : value);
}

// The two bytes at a position's address, s0 in the low half and s1 in the
// high half: the pair that the frame interpolates between, in one load.
inline uint16_t byte_pair(const uint8_t* dram, uint32_t position) {
  uint16_t pair;
  std::memcpy(&pair, dram + (position >> 9), sizeof pair);
  if constexpr (std::endian::native == std::endian::big) pair = static_cast<uint16_t>((pair << 8) | (pair >> 8));
  return pair;
}

// The byte pairs of `count` frames, then zeros up to a whole block (a zero
// pair interpolates to 0, which adds nothing). Returns the frames in blocks.
uint32_t gather_pairs(uint16_t* pairs, uint32_t count, const uint8_t* dram, uint32_t position, uint32_t delta) {
  uint32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    pairs[i] = byte_pair(dram, position);
    pairs[i + 1] = byte_pair(dram, position + delta);
    pairs[i + 2] = byte_pair(dram, position + 2 * delta);
    pairs[i + 3] = byte_pair(dram, position + 3 * delta);
    position += 4 * delta;
  }
  for (; i < count; ++i) {
    pairs[i] = byte_pair(dram, position);
    position += delta;
  }
  for (; i % block_frames != 0; ++i) pairs[i] = 0;
  return i;
}

#if defined(__SSE2__)

// Eight frames in 16-bit lanes: s = s0 * 256 + (s1 - s0) * weight, computed
// modulo 2^16, which is exact because the true value fits 16 bits. The weight
// needs only bits 8..1 of each position, so the low 16 bits of the positions
// are enough and step by 8 * delta a block.
inline __m128i interpolate_block(__m128i pairs, __m128i positions) {
  const __m128i weight = _mm_and_si128(_mm_srli_epi16(positions, 1), _mm_set1_epi16(0xFF));
  const __m128i s0_scaled = _mm_slli_epi16(pairs, 8);  // s0 * 256
  const __m128i s0 = _mm_srai_epi16(s0_scaled, 8);
  const __m128i s1 = _mm_srai_epi16(pairs, 8);
  return _mm_add_epi16(s0_scaled, _mm_mullo_epi16(_mm_sub_epi16(s1, s0), weight));
}

// sums += (s * multiplier) >> shift for eight frames: the 16 x 16-bit products
// are exact in 32 bits (|s| <= 32768, multiplier <= 511).
inline void add_level(int32_t* sums, __m128i s, __m128i multiplier, __m128i shift) {
  const __m128i low = _mm_mullo_epi16(s, multiplier);
  const __m128i high = _mm_mulhi_epi16(s, multiplier);
  const __m128i first = _mm_sra_epi32(_mm_unpacklo_epi16(low, high), shift);
  const __m128i second = _mm_sra_epi32(_mm_unpackhi_epi16(low, high), shift);
  auto* out = reinterpret_cast<__m128i*>(sums);
  _mm_storeu_si128(out, _mm_add_epi32(_mm_loadu_si128(out), first));
  _mm_storeu_si128(out + 1, _mm_add_epi32(_mm_loadu_si128(out + 1), second));
}

#endif

}  // namespace

void gf1_mix_moving(int32_t* left, int32_t* right, uint32_t frames, const uint8_t* dram, uint32_t position,
                    uint32_t delta, Gf1Level left_level, Gf1Level right_level) {
  alignas(16) uint16_t pairs[pass_frames];
#if defined(__SSE2__)
  const __m128i left_multiplier = _mm_set1_epi16(static_cast<int16_t>(left_level.multiplier));
  const __m128i right_multiplier = _mm_set1_epi16(static_cast<int16_t>(right_level.multiplier));
  const __m128i left_shift = _mm_cvtsi32_si128(left_level.shift);
  const __m128i right_shift = _mm_cvtsi32_si128(right_level.shift);
  const auto d = static_cast<uint16_t>(delta);
  const __m128i block_step = _mm_set1_epi16(static_cast<int16_t>(d * block_frames));
#endif
  while (frames > 0) {
    const uint32_t count = frames < pass_frames ? frames : pass_frames;
    const uint32_t blocks = gather_pairs(pairs, count, dram, position, delta);
#if defined(__SSE2__)
    const auto p = static_cast<uint16_t>(position);
    __m128i positions = _mm_setr_epi16(
        static_cast<int16_t>(p), static_cast<int16_t>(p + d), static_cast<int16_t>(p + 2 * d),
        static_cast<int16_t>(p + 3 * d), static_cast<int16_t>(p + 4 * d), static_cast<int16_t>(p + 5 * d),
        static_cast<int16_t>(p + 6 * d), static_cast<int16_t>(p + 7 * d));
    for (uint32_t b = 0; b < blocks; b += block_frames) {
      const __m128i s = interpolate_block(_mm_load_si128(reinterpret_cast<const __m128i*>(pairs + b)), positions);
      positions = _mm_add_epi16(positions, block_step);
      add_level(left + b, s, left_multiplier, left_shift);
      add_level(right + b, s, right_multiplier, right_shift);
    }
#else
    uint32_t at = position;
    for (uint32_t i = 0; i < blocks; ++i) {
      const auto s0 = static_cast<int8_t>(pairs[i] & 0xFF);
      const auto s1 = static_cast<int8_t>(pairs[i] >> 8);
      const int32_t weight = static_cast<int32_t>((at >> 1) & 0xFF);
      const int32_t s = s0 * 256 + (s1 - s0) * weight;
      left[i] += left_level.apply(s);
      right[i] += right_level.apply(s);
      at += delta;
    }
#endif
    position += delta * count;
    left += count;
    right += count;
    frames -= count;
  }
}

void gf1_saturate(int16_t* interleaved, const int32_t* left, const int32_t* right, size_t frames,
                  int32_t constant_left, int32_t constant_right) {
  size_t i = 0;
#if defined(__SSE2__)
  // packs saturates each 32-bit sum to 16 bits; the unpacks interleave sides.
  const __m128i add_left = _mm_set1_epi32(constant_left);
  const __m128i add_right = _mm_set1_epi32(constant_right);
  for (; i + block_frames <= frames; i += block_frames) {
    const auto* l = reinterpret_cast<const __m128i*>(left + i);
    const auto* r = reinterpret_cast<const __m128i*>(right + i);
    const __m128i lefts = _mm_packs_epi32(_mm_add_epi32(_mm_loadu_si128(l), add_left),
                                          _mm_add_epi32(_mm_loadu_si128(l + 1), add_left));
    const __m128i rights = _mm_packs_epi32(_mm_add_epi32(_mm_loadu_si128(r), add_right),
                                           _mm_add_epi32(_mm_loadu_si128(r + 1), add_right));
    auto* out = reinterpret_cast<__m128i*>(interleaved + 2 * i);
    _mm_storeu_si128(out, _mm_unpacklo_epi16(lefts, rights));
    _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(lefts, rights));
  }
#endif
  for (; i < frames; ++i) {
    interleaved[2 * i] = saturate(left[i] + constant_left);
    interleaved[2 * i + 1] = saturate(right[i] + constant_right);
  }
}

}  // namespace pc
