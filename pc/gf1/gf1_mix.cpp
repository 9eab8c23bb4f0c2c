#include "pc/gf1/gf1_mix.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
// Compiled for every x86 build, used where the processor has them.
#define DEMO_GF1_SSSE3 1
#define DEMO_GF1_AVX2 1
#endif

namespace pc {

namespace {

constexpr uint32_t block_frames = 8;
// Frames whose DRAM bytes are gathered before their levels are applied.
constexpr uint32_t pass_frames = 256;
// The fastest voice whose eight frames of a block lie in 16 bytes: from any
// fraction, 7 steps of 1024 reach at most byte 14, and its next byte is 15.
constexpr uint32_t shuffle_max_step = 1024;

[[maybe_unused]] bool moves_backward(uint32_t delta) { return (delta >> 31) != 0; }
// Whether a block's byte pairs all lie in one 16-byte window at this step.
[[maybe_unused]] bool shuffle_reaches(uint32_t delta) {
  return (moves_backward(delta) ? 0u - delta : delta) <= shuffle_max_step;
}

int16_t saturate(int32_t value) {
  return static_cast<int16_t>(value < INT16_MIN ? INT16_MIN : value > INT16_MAX ? INT16_MAX : value);
}

void moving_portable(int32_t* left, int32_t* right, uint32_t frames, const uint8_t* dram, uint32_t position,
                     uint32_t delta, Gf1Level left_level, Gf1Level right_level) {
  for (uint32_t i = 0; i < frames; ++i) {
    const int32_t s = gf1_interpolate(dram, position);
    left[i] += left_level.apply(s);
    right[i] += right_level.apply(s);
    position += delta;
  }
}

#if defined(__SSE2__)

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

// The low 16 bits of the positions of a block's eight frames.
inline __m128i block_positions(uint32_t position, uint32_t delta) {
  const auto p = static_cast<uint16_t>(position);
  const auto d = static_cast<uint16_t>(delta);
  return _mm_setr_epi16(static_cast<int16_t>(p), static_cast<int16_t>(p + d), static_cast<int16_t>(p + 2 * d),
                        static_cast<int16_t>(p + 3 * d), static_cast<int16_t>(p + 4 * d),
                        static_cast<int16_t>(p + 5 * d), static_cast<int16_t>(p + 6 * d),
                        static_cast<int16_t>(p + 7 * d));
}

// Eight frames in 16-bit lanes: s = s0 * 256 + (s1 - s0) * weight, computed
// modulo 2^16, which is exact because the true value fits 16 bits. The weight
// needs only bits 8..1 of each position, so the low 16 bits of the positions
// are enough.
inline __m128i interpolate_block(__m128i pairs, __m128i positions) {
  const __m128i weight = _mm_and_si128(_mm_srli_epi16(positions, 1), _mm_set1_epi16(0xFF));
  const __m128i s0_scaled = _mm_slli_epi16(pairs, 8);  // s0 * 256
  const __m128i s0 = _mm_srai_epi16(s0_scaled, 8);
  const __m128i s1 = _mm_srai_epi16(pairs, 8);
  return _mm_add_epi16(s0_scaled, _mm_mullo_epi16(_mm_sub_epi16(s1, s0), weight));
}

// One side's level for eight frames.
struct BlockLevel {
  __m128i multiplier;
  __m128i shift;
};

inline BlockLevel block_level(Gf1Level level) {
  return {_mm_set1_epi16(static_cast<int16_t>(level.multiplier)), _mm_cvtsi32_si128(level.shift)};
}

// sums += (s * multiplier) >> shift for eight frames: the 16 x 16-bit products
// are exact in 32 bits (|s| <= 32768, multiplier <= 511).
inline void add_level(int32_t* sums, __m128i s, BlockLevel level) {
  const __m128i low = _mm_mullo_epi16(s, level.multiplier);
  const __m128i high = _mm_mulhi_epi16(s, level.multiplier);
  const __m128i first = _mm_sra_epi32(_mm_unpacklo_epi16(low, high), level.shift);
  const __m128i second = _mm_sra_epi32(_mm_unpackhi_epi16(low, high), level.shift);
  auto* out = reinterpret_cast<__m128i*>(sums);
  _mm_storeu_si128(out, _mm_add_epi32(_mm_loadu_si128(out), first));
  _mm_storeu_si128(out + 1, _mm_add_epi32(_mm_loadu_si128(out + 1), second));
}

// Byte pairs gathered a pass at a time, then levels a block at a time.
void moving_sse2(int32_t* left, int32_t* right, uint32_t frames, const uint8_t* dram, uint32_t position,
                 uint32_t delta, Gf1Level left_level, Gf1Level right_level) {
  alignas(16) uint16_t pairs[pass_frames];
  const BlockLevel left_block = block_level(left_level);
  const BlockLevel right_block = block_level(right_level);
  const __m128i block_step = _mm_set1_epi16(static_cast<int16_t>(delta * block_frames));
  while (frames > 0) {
    const uint32_t count = frames < pass_frames ? frames : pass_frames;
    const uint32_t blocks = gather_pairs(pairs, count, dram, position, delta);
    __m128i positions = block_positions(position, delta);
    for (uint32_t b = 0; b < blocks; b += block_frames) {
      const __m128i s = interpolate_block(_mm_load_si128(reinterpret_cast<const __m128i*>(pairs + b)), positions);
      positions = _mm_add_epi16(positions, block_step);
      add_level(left + b, s, left_block);
      add_level(right + b, s, right_block);
    }
    position += delta * count;
    left += count;
    right += count;
    frames -= count;
  }
}

#endif

#if defined(DEMO_GF1_SSSE3)

// A block's eight frames lie in the 16 bytes from the lowest address among
// them; each frame's byte pair is shuffled out of that one load. The offsets
// come from the low 16 bits of the positions, which are exact within 16 bytes.
// Frames past the run read whatever lies there and are masked to 0.
__attribute__((target("ssse3"))) void moving_ssse3(int32_t* left, int32_t* right, uint32_t frames,
                                                   const uint8_t* dram, uint32_t position, uint32_t delta,
                                                   Gf1Level left_level, Gf1Level right_level) {
  const bool backward = moves_backward(delta);
  if (!shuffle_reaches(delta)) {
    moving_sse2(left, right, frames, dram, position, delta, left_level, right_level);
    return;
  }
  const BlockLevel left_block = block_level(left_level);
  const BlockLevel right_block = block_level(right_level);
  const __m128i block_step = _mm_set1_epi16(static_cast<int16_t>(delta * block_frames));
  const __m128i lanes = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
  const __m128i one = _mm_set1_epi16(1);
  __m128i positions = block_positions(position, delta);
  for (uint32_t done = 0; done < frames; done += block_frames) {
    const uint32_t in_block = frames - done < block_frames ? frames - done : block_frames;
    const uint32_t lowest = backward ? position + (in_block - 1) * delta : position;
    const uint32_t base = lowest >> 9;
    const __m128i window = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dram + base));
    const __m128i offsets =
        _mm_srli_epi16(_mm_sub_epi16(positions, _mm_set1_epi16(static_cast<int16_t>(base << 9))), 9);
    const __m128i shuffle = _mm_or_si128(offsets, _mm_slli_epi16(_mm_add_epi16(offsets, one), 8));
    __m128i pairs = _mm_shuffle_epi8(window, shuffle);
    if (in_block < block_frames)
      pairs = _mm_and_si128(pairs, _mm_cmpgt_epi16(_mm_set1_epi16(static_cast<int16_t>(in_block)), lanes));
    const __m128i s = interpolate_block(pairs, positions);
    add_level(left + done, s, left_block);
    add_level(right + done, s, right_block);
    positions = _mm_add_epi16(positions, block_step);
    position += delta * block_frames;
  }
}

#endif

#if defined(DEMO_GF1_AVX2)

// The SSSE3 way on sixteen frames: two blocks of eight, each in its own
// 128-bit half with its own 16-byte window (the shuffle works within halves).
// The levels multiply each 16-bit sample, sign-extended to 32 bits, by the
// multiplier in the low half of a 32-bit lane: an exact product in one step.
__attribute__((target("avx2"))) void moving_avx2(int32_t* left, int32_t* right, uint32_t frames,
                                                 const uint8_t* dram, uint32_t position, uint32_t delta,
                                                 Gf1Level left_level, Gf1Level right_level) {
  const bool backward = moves_backward(delta);
  if (!shuffle_reaches(delta)) {
    moving_sse2(left, right, frames, dram, position, delta, left_level, right_level);
    return;
  }
  constexpr uint32_t double_block = 2 * block_frames;
  const __m256i left_multiplier = _mm256_set1_epi32(left_level.multiplier);
  const __m256i right_multiplier = _mm256_set1_epi32(right_level.multiplier);
  const __m128i left_shift = _mm_cvtsi32_si128(left_level.shift);
  const __m128i right_shift = _mm_cvtsi32_si128(right_level.shift);
  const __m256i lanes = _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m256i one = _mm256_set1_epi16(1);
  const __m256i low_bytes = _mm256_set1_epi16(0xFF);
  const __m256i step16 = _mm256_set1_epi16(static_cast<int16_t>(delta * double_block));
  __m256i positions = _mm256_inserti128_si256(_mm256_castsi128_si256(block_positions(position, delta)),
                                              block_positions(position + block_frames * delta, delta), 1);
  for (uint32_t done = 0; done < frames; done += double_block) {
    const uint32_t in_run = frames - done < double_block ? frames - done : double_block;
    // The lowest address of each half among the frames of the run; a half
    // with none of them reads where the first half does.
    const uint32_t first_half = in_run < block_frames ? in_run : block_frames;
    const uint32_t base_low = (backward ? position + (first_half - 1) * delta : position) >> 9;
    uint32_t base_high = base_low;
    if (in_run > block_frames) {
      const uint32_t second_start = position + block_frames * delta;
      base_high = (backward ? second_start + (in_run - block_frames - 1) * delta : second_start) >> 9;
    }
    const __m256i window =
        _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(dram + base_low))),
                                _mm_loadu_si128(reinterpret_cast<const __m128i*>(dram + base_high)), 1);
    const __m256i bases = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_set1_epi16(static_cast<int16_t>(base_low << 9))),
        _mm_set1_epi16(static_cast<int16_t>(base_high << 9)), 1);
    const __m256i offsets = _mm256_srli_epi16(_mm256_sub_epi16(positions, bases), 9);
    const __m256i shuffle = _mm256_or_si256(offsets, _mm256_slli_epi16(_mm256_add_epi16(offsets, one), 8));
    __m256i pairs = _mm256_shuffle_epi8(window, shuffle);
    if (in_run < double_block)
      pairs = _mm256_and_si256(pairs, _mm256_cmpgt_epi16(_mm256_set1_epi16(static_cast<int16_t>(in_run)), lanes));

    const __m256i weight = _mm256_and_si256(_mm256_srli_epi16(positions, 1), low_bytes);
    const __m256i s0_scaled = _mm256_slli_epi16(pairs, 8);
    const __m256i s0 = _mm256_srai_epi16(s0_scaled, 8);
    const __m256i s1 = _mm256_srai_epi16(pairs, 8);
    const __m256i s = _mm256_add_epi16(s0_scaled, _mm256_mullo_epi16(_mm256_sub_epi16(s1, s0), weight));
    const __m256i first = _mm256_cvtepi16_epi32(_mm256_castsi256_si128(s));
    const __m256i second = _mm256_cvtepi16_epi32(_mm256_extracti128_si256(s, 1));

    auto* l = reinterpret_cast<__m256i*>(left + done);
    auto* r = reinterpret_cast<__m256i*>(right + done);
    _mm256_storeu_si256(l, _mm256_add_epi32(_mm256_loadu_si256(l),
                                            _mm256_sra_epi32(_mm256_madd_epi16(first, left_multiplier), left_shift)));
    _mm256_storeu_si256(r, _mm256_add_epi32(_mm256_loadu_si256(r),
                                            _mm256_sra_epi32(_mm256_madd_epi16(first, right_multiplier), right_shift)));
    if (in_run > block_frames) {
      _mm256_storeu_si256(l + 1, _mm256_add_epi32(_mm256_loadu_si256(l + 1),
                                                  _mm256_sra_epi32(_mm256_madd_epi16(second, left_multiplier), left_shift)));
      _mm256_storeu_si256(r + 1, _mm256_add_epi32(_mm256_loadu_si256(r + 1),
                                                  _mm256_sra_epi32(_mm256_madd_epi16(second, right_multiplier), right_shift)));
    }
    positions = _mm256_add_epi16(positions, step16);
    position += delta * double_block;
  }
}

#endif

using MovingKernel = void (*)(int32_t*, int32_t*, uint32_t, const uint8_t*, uint32_t, uint32_t, Gf1Level, Gf1Level);

MovingKernel kernel_function(Gf1MixKernel kernel) {
  switch (kernel) {
#if defined(DEMO_GF1_AVX2)
    case Gf1MixKernel::avx2: return moving_avx2;
#endif
#if defined(DEMO_GF1_SSSE3)
    case Gf1MixKernel::ssse3: return moving_ssse3;
#endif
#if defined(__SSE2__)
    case Gf1MixKernel::sse2: return moving_sse2;
#endif
    case Gf1MixKernel::portable: return moving_portable;
    default: return nullptr;
  }
}

Gf1MixKernel best_kernel() {
  for (const Gf1MixKernel kernel : {Gf1MixKernel::avx2, Gf1MixKernel::ssse3, Gf1MixKernel::sse2}) {
    if (gf1_mix_kernel_available(kernel)) return kernel;
  }
  return Gf1MixKernel::portable;
}

MovingKernel kernel_in_use() {
  static const MovingKernel chosen = kernel_function(best_kernel());
  return chosen;
}

}  // namespace

bool gf1_mix_kernel_available(Gf1MixKernel kernel) {
  if (kernel_function(kernel) == nullptr) return false;
#if defined(DEMO_GF1_SSSE3)
  __builtin_cpu_init();
  if (kernel == Gf1MixKernel::ssse3) return __builtin_cpu_supports("ssse3");
  if (kernel == Gf1MixKernel::avx2) return __builtin_cpu_supports("avx2");
#endif
  return true;
}

Gf1MixKernel gf1_mix_kernel_in_use() { return best_kernel(); }

void gf1_mix_moving(int32_t* left, int32_t* right, uint32_t frames, const uint8_t* dram, uint32_t position,
                    uint32_t delta, Gf1Level left_level, Gf1Level right_level) {
  kernel_in_use()(left, right, frames, dram, position, delta, left_level, right_level);
}

void gf1_mix_moving_with(Gf1MixKernel kernel, int32_t* left, int32_t* right, uint32_t frames, const uint8_t* dram,
                         uint32_t position, uint32_t delta, Gf1Level left_level, Gf1Level right_level) {
  if (!gf1_mix_kernel_available(kernel)) kernel = Gf1MixKernel::portable;
  kernel_function(kernel)(left, right, frames, dram, position, delta, left_level, right_level);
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
