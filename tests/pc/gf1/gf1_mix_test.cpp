// The mixing kernels against the chip's arithmetic written out frame by frame:
// interpolation, the level step and the final saturation, over runs that are
// not whole blocks or passes, forwards and backwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "pc/gf1/gf1_mix.h"
#include "pc/gf1/gf1_voice.h"

namespace {

// Rounds towards minus infinity, where C++ division drops the fraction towards zero: -1 over 256
// gives -((1 + 255) / 256) = -1, not 0. The divisor must be positive.
int64_t floor_div(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// gf1.md's steps 1 and 2, with nothing taken from the code under test.
int32_t chip_sample(const std::vector<uint8_t>& dram, uint32_t position) {
  const uint32_t address = position >> 9;
  const int64_t s0 = static_cast<int8_t>(dram[address]) * 256;
  // At the top address this reads one byte past DRAM, so the caller must supply that byte as a
  // copy of byte 0.
  const int64_t s1 = static_cast<int8_t>(dram[address + 1]) * 256;
  // Nine fraction bits are carried but only the upper eight weigh the two bytes: a fraction of 77
  // gives f = 38.
  const int64_t f = (position >> 1) & 0xFF;
  return static_cast<int32_t>(floor_div(s0 * (256 - f), 256) + floor_div(s1 * f, 256));
}

// Takes the volume after its pan offset is subtracted: 0x800 splits into e = 8, m = 0, so 16384
// becomes 8192 in the inner division and 8192 / 2^7 = 64 in the outer. Each division floors on its
// own, which matters for negative samples.
int32_t chip_level(int32_t s, int lowered) {
  // An offset larger than the volume leaves a negative number, which has no exponent to split off;
  // it counts as silence, as zero does.
  if (lowered <= 0) return 0;
  const int64_t e = lowered >> 8, m = lowered & 0xFF;
  return static_cast<int32_t>(floor_div(floor_div(s * (256 + m), 512), int64_t{1} << (15 - e)));
}

struct RunCase {
  uint32_t frames;
  uint32_t step;  // in 1/512 byte
  bool backward;
  int volume;
  int pan;
  uint32_t start = (0x40000u << 9) + 77;  // the position of the run's lowest frame
};

std::string kernel_name(pc::Gf1MixKernel kernel) {
  switch (kernel) {
    case pc::Gf1MixKernel::portable: return "portable";
    case pc::Gf1MixKernel::sse2: return "sse2";
    case pc::Gf1MixKernel::ssse3: return "ssse3";
    case pc::Gf1MixKernel::avx2: return "avx2";
  }
  return "?";
}

class Gf1MixMoving : public ::testing::TestWithParam<std::tuple<pc::Gf1MixKernel, RunCase>> {};

TEST_P(Gf1MixMoving, EveryFrameIsTheChipsArithmetic) {
  const auto [kernel, c] = GetParam();
  // The kernels use instructions that an older processor would fault on, so the run is skipped
  // before any of them is called.
  if (!pc::gf1_mix_kernel_available(kernel)) GTEST_SKIP() << kernel_name(kernel) << " not on this processor";
  // Seeded from the case alone, so a failure repeats and each kernel gets the same DRAM for the
  // same run.
  std::mt19937 random(c.frames * 7 + c.step);
  std::vector<uint8_t> dram(pc::gf1_dram_bytes + pc::gf1_dram_tail_bytes);
  for (uint8_t& byte : dram) byte = static_cast<uint8_t>(random());
  // Replaces the random byte just past the top address, so interpolation there wraps to address 0.
  dram[pc::gf1_dram_bytes] = dram[0];
  const uint32_t span = (c.frames - 1) * c.step;
  // A backward run begins at its highest position and ends on c.start. With 13 frames of step 700
  // the span is 12 * 700, which cancels the same term in that case's start: the first frame is at
  // byte 0xFFFFF, fraction 300.
  const uint32_t start = c.backward ? c.start + span : c.start;
  // Unsigned wraparound makes adding this delta the same as subtracting the step.
  const uint32_t delta = c.backward ? 0u - c.step : c.step;

  // The nonzero fill shows that a kernel adds to the sums already there; a kernel that stored its
  // result would lose the 5 and -5.
  std::vector<int32_t> left(c.frames + pc::gf1_mix_padding_frames, 5), right(left.size(), -5);
  pc::gf1_mix_moving_with(kernel, left.data(), right.data(), c.frames, dram.data(), start, delta,
                          pc::gf1_side_level(c.volume, c.pan), pc::gf1_side_level(c.volume, 15 - c.pan));
  uint32_t position = start;
  for (uint32_t i = 0; i < c.frames; ++i) {
    const int32_t s = chip_sample(dram, position);
    ASSERT_EQ(left[i], 5 + chip_level(s, c.volume - pc::gf1_pan_offset_table[c.pan])) << "frame " << i;
    // Pan 0 gives the right side offset index 15, which means mute rather than a lowered volume,
    // so it is spelled out here. The left side needs no such case because the runs stop at pan 14.
    ASSERT_EQ(right[i], -5 + (c.pan == 0 ? 0 : chip_level(s, c.volume - pc::gf1_pan_offset_table[15 - c.pan])))
        << "frame " << i;
    position += delta;
  }
  // Whatever a kernel does in the padding, its contents must come out unchanged.
  for (size_t i = c.frames; i < left.size(); ++i) {
    EXPECT_EQ(left[i], 5) << "padding " << i;
    EXPECT_EQ(right[i], -5) << "padding " << i;
  }
}

// Steps up to 1024 take the shuffle where the processor has one; 1025 and up
// gather byte by byte. Runs at the ends of DRAM: three end on the top address,
// whose next byte is the copy of byte 0, one starts at address 0.
INSTANTIATE_TEST_SUITE_P(
    Runs, Gf1MixMoving,
    ::testing::Combine(::testing::Values(pc::Gf1MixKernel::portable, pc::Gf1MixKernel::sse2,
                                         pc::Gf1MixKernel::ssse3, pc::Gf1MixKernel::avx2),
                       ::testing::Values(RunCase{1, 137, false, 0xFFF, 7}, RunCase{7, 512, false, 0xE00, 3},
                                         RunCase{8, 1, false, 0x800, 12}, RunCase{255, 300, true, 0xFFF, 0},
                                         RunCase{256, 1023, false, 0x4E2, 7}, RunCase{300, 1024, true, 0xFFF, 2},
                                         RunCase{99, 1025, false, 0xD00, 9}, RunCase{257, 2049, true, 0xC31, 5},
                                         RunCase{700, 32767, false, 0xFFF, 14}, RunCase{513, 0, false, 0x9AB, 1},
                                         RunCase{13, 1024, false, 0xFFF, 4, (0xFFFFFu << 9) - 12 * 1024 + 511},
                                         RunCase{13, 700, true, 0xFFF, 4, (0xFFFFFu << 9) - 12 * 700 + 300},
                                         RunCase{5, 1024, true, 0xFFF, 6, 3},
                                         RunCase{6, 1024, false, 0xFFF, 6, (0xFFFFFu << 9) - 5 * 1024 + 100})),
    [](const auto& param_info) {
      const RunCase c = std::get<1>(param_info.param);
      // Gives names such as sse2_300_frames_step_1024_back_at_262144; the last number is the byte
      // address of the lowest frame, without its fraction.
      return kernel_name(std::get<0>(param_info.param)) + "_" + std::to_string(c.frames) + "_frames_step_" +
             std::to_string(c.step) + (c.backward ? "_back" : "") + "_at_" + std::to_string(c.start >> 9);
    });

// The last two arguments are added to the sums before clipping, so they move the limits: -32769 +
// 10 = -32759 fits, while 32767 + 10 clips.
TEST(Gf1Saturate, SumsClipToSixteenBitsPerSide) {
  const std::vector<int32_t> left = {0, 32767, 32768, -32768, -32769, 100000, -100000, 12345, -1, 40000, 7};
  const std::vector<int32_t> right = {1, -2, 3, -4, 5, -6, 7, -8, 9, -10, 11};
  // Trying each length from 0 to 11 also covers counts that do not fill a whole block.
  for (size_t frames = 0; frames <= left.size(); ++frames) {
    // The two extra elements keep their 99 unless the function writes beyond the last frame.
    std::vector<int16_t> out(2 * frames + 2, 99);
    pc::gf1_saturate(out.data(), left.data(), right.data(), frames, 10, -20);
    for (size_t i = 0; i < frames; ++i) {
      const int32_t l = std::clamp(left[i] + 10, -32768, 32767), r = std::clamp(right[i] - 20, -32768, 32767);
      ASSERT_EQ(out[2 * i], l) << frames << " frames, frame " << i;
      ASSERT_EQ(out[2 * i + 1], r) << frames << " frames, frame " << i;
    }
    EXPECT_EQ(out[2 * frames], 99) << "wrote past " << frames << " frames";
  }
}

}  // namespace
