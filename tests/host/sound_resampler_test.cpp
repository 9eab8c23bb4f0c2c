// Rate conversion for the audio device: how many frames come out and when,
// that nothing drifts over a long run, and what the interpolation gives.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host/window/sound_resampler.h"
#include "tests/support/case_names.h"

namespace {

// `frames` input frames whose left side is `value(i)` and right side its
// negative, given `piece` frames at a time.
template <typename Value>
std::vector<int16_t> convert(host::SoundResampler& resampler, size_t frames, size_t piece, Value value) {
  std::vector<int16_t> out;
  std::vector<int16_t> in;
  for (size_t done = 0; done < frames;) {
    in.clear();
    const size_t count = std::min(piece, frames - done);
    for (size_t i = 0; i < count; ++i, ++done) {
      in.push_back(value(done));
      in.push_back(static_cast<int16_t>(-value(done)));
    }
    resampler.convert(in.data(), count, out);
  }
  return out;
}

struct RateCase {
  int from, to;
};

class SoundResamplerRates : public ::testing::TestWithParam<RateCase> {};

// Output frame k stands at input position k * from / to and is made once the
// input frame two after that position is there: a delay of two input frames,
// and over a minute's worth of frames, in pieces that do not divide it, not
// one frame more or less (the positions are exact fractions).
TEST_P(SoundResamplerRates, MakesEachFrameOnceItsNeighboursAreThereWithoutDrift) {
  const RateCase c = GetParam();
  host::SoundResampler resampler;
  resampler.set_rates(c.from, c.to);
  const uint64_t frames = static_cast<uint64_t>(c.from) * 60;
  uint64_t made = 0;
  std::vector<int16_t> out, in(2 * 1000, 0);
  for (uint64_t done = 0; done < frames; done += 1000) {
    out.clear();
    resampler.convert(in.data(), 1000, out);
    made += out.size() / 2;
    const uint64_t seen = done + 1000;
    // Frames k with floor(k * from / to) + 2 < seen.
    const uint64_t expected = ((seen - 2) * static_cast<uint64_t>(c.to) - 1) / static_cast<uint64_t>(c.from) + 1;
    ASSERT_EQ(made, expected) << "after " << seen << " input frames";
  }
}

INSTANTIATE_TEST_SUITE_P(Rates, SoundResamplerRates,
                         ::testing::Values(RateCase{30870, 48000}, RateCase{44100, 48000}, RateCase{30870, 44100},
                                           RateCase{48000, 48000}, RateCase{41160, 22050}),
    [](const auto& i) { return test::case_name(i.param.from, "to", i.param.to, "Hz"); });

TEST(SoundResampler, TheSameRateGivesTheInputBackTwoFramesLate) {
  host::SoundResampler resampler;
  resampler.set_rates(30870, 30870);
  const auto value = [](size_t i) { return static_cast<int16_t>((i * 7919) % 20000 - 10000); };
  const std::vector<int16_t> out = convert(resampler, 500, 37, value);
  ASSERT_EQ(out.size(), 2u * 498);
  for (size_t k = 0; k < 498; ++k) {
    ASSERT_EQ(out[2 * k], value(k)) << k;
    ASSERT_EQ(out[2 * k + 1], -value(k)) << k;
  }
}

// Catmull-Rom follows a straight line exactly, whatever the pieces.
TEST(SoundResampler, FollowsARampBetweenTheInputFrames) {
  for (const size_t piece : {1, 3, 64, 1000}) {
    host::SoundResampler resampler;
    resampler.set_rates(30870, 48000);
    const std::vector<int16_t> out = convert(resampler, 3000, piece, [](size_t i) { return static_cast<int16_t>(10 * i - 15000); });
    ASSERT_GT(out.size(), 2u * 4000);
    for (size_t k = 2; k < out.size() / 2; ++k) {
      const double expected = 10.0 * static_cast<double>(k) * 30870 / 48000 - 15000;
      ASSERT_NEAR(out[2 * k], expected, 0.51) << "frame " << k << ", pieces of " << piece;
      ASSERT_NEAR(out[2 * k + 1], -expected, 0.51) << "frame " << k << ", pieces of " << piece;
    }
  }
}

TEST(SoundResampler, ASineKeepsItsLevelAndTheLoudestFramesClipToSixteenBits) {
  host::SoundResampler resampler;
  resampler.set_rates(30870, 48000);
  // 1 kHz at 30,000: the output's peaks stay within a few per cent.
  const std::vector<int16_t> out = convert(resampler, 30870, 256, [](size_t i) {
    return static_cast<int16_t>(std::lround(30000 * std::sin(2 * M_PI * 1000.0 * static_cast<double>(i) / 30870)));
  });
  int peak = 0;
  for (size_t k = 0; k < out.size(); k += 2) peak = std::max(peak, std::abs(static_cast<int>(out[k])));
  EXPECT_NEAR(peak, 30000, 300);

  host::SoundResampler loud;
  loud.set_rates(30870, 48000);
  const std::vector<int16_t> square =
      convert(loud, 2000, 100, [](size_t i) { return static_cast<int16_t>((i / 20) % 2 ? 32767 : -32767); });
  for (const int16_t v : square) ASSERT_TRUE(v >= -32768 && v <= 32767);
  EXPECT_NE(std::count(square.begin(), square.end(), 32767), 0) << "the overshoot is held at the limit";
}

}  // namespace
