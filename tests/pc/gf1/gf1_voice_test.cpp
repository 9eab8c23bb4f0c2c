// A voice playing from DRAM: pitch, the loop and stop rules at its bounds,
// interpolation, and its position read back through 0x8A/0x8B.
#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "pc/clock.h"
#include "tests/pc/gf1/gf1_card.h"
#include "tests/support/case_names.h"

namespace test {
namespace {

constexpr uint16_t full_volume = 0xFFF0;
constexpr uint8_t pan_left = 0;
constexpr uint8_t play_once = 0x00;
constexpr uint8_t play_looped = 0x08;

// Full volume, left side only: a sample s comes out as floor(s * 511 / 512).
int16_t full_left(int32_t s) { return static_cast<int16_t>((s * 511) >> 9); }

// --- pitch -----------------------------------------------------------------

struct PitchCase {
  uint8_t active_register;
  uint16_t frequency;
};

class Gf1Pitch : public Gf1Card, public ::testing::WithParamInterface<PitchCase> {};

// A sine of 32 bytes a period, looped over 128 periods; the pitch is taken
// from the first and last rising zero crossing of three seconds of output.
TEST_P(Gf1Pitch, PlaysAtThePitchOfItsFrequencyControl) {
  const PitchCase c = GetParam();
  constexpr int period_bytes = 32;
  constexpr int loop_bytes = 4096;
  start(c.active_register);
  std::vector<int8_t> wave(loop_bytes + 2);
  for (size_t i = 0; i < wave.size(); ++i) {
    wave[i] = static_cast<int8_t>(std::lround(100 * std::sin(2 * std::numbers::pi * i / period_bytes)));
  }
  upload(0, wave);
  select_voice(0);
  program(0, loop_bytes, 0, c.frequency, full_volume, pan_left, play_looped);

  const double frames_per_second =
      static_cast<double>(pc::time_units_per_second) / static_cast<double>(gf1.frame_period());
  const auto frames = static_cast<size_t>(3 * frames_per_second);
  const std::vector<Frame> out = render(frames);
  double first = -1;
  double last = -1;
  int crossings = 0;
  for (size_t i = 1; i < out.size(); ++i) {
    const double a = out[i - 1].left;
    const double b = out[i].left;
    if (a < 0 && b >= 0) {
      const double at = static_cast<double>(i - 1) + (-a) / (b - a);
      if (first < 0) first = at;
      last = at;
      ++crossings;
    }
  }
  ASSERT_GT(crossings, 10);
  const double measured = (crossings - 1) / (last - first) * frames_per_second;
  const double expected = c.frequency / 1024.0 / period_bytes * frames_per_second;
  EXPECT_NEAR(measured, expected, expected * 0.005);
}

INSTANTIATE_TEST_SUITE_P(FrequencyControls, Gf1Pitch,
                         ::testing::Values(PitchCase{0xD3, 138}, PitchCase{0xD3, 276},
                                           PitchCase{0xD3, 1094}, PitchCase{0xD3, 3000},
                                           PitchCase{0xCD, 552}, PitchCase{0xDF, 1024}),
    [](const auto& i) { return test::case_name("reg0E", test::hex(i.param.active_register), "fc", i.param.frequency); });

// --- moving and its bounds -------------------------------------------------

struct MoveCase {
  const char* name;
  uint8_t mode;
  uint16_t frequency;
  uint32_t position;  // byte address
  uint16_t end_sixteenths;
  std::vector<uint32_t> positions;  // after each frame, in 1/512 byte
  uint8_t control_after;            // register 0x80 at the end
  uint16_t fraction = 0;            // of the starting position, 1/512
};

void PrintTo(const MoveCase& c, std::ostream* out) { *out << c.name; }

constexpr uint32_t B = 512;  // one byte in position units

class Gf1Move : public Gf1Card, public ::testing::WithParamInterface<MoveCase> {};

// Loop start at byte 100, end at byte 110 (plus a fraction in some cases).
TEST_P(Gf1Move, StepsAndCrossesItsBoundsAsTheChipDoes) {
  const MoveCase& c = GetParam();
  start();
  select_voice(2);
  program(100, 110, c.position, c.frequency, full_volume, pan_left, c.mode);
  set_bound(0x04, 110, c.end_sixteenths);
  set_position(c.position, c.fraction);
  for (size_t i = 0; i < c.positions.size(); ++i) {
    render_one();
    EXPECT_EQ(position(), c.positions[i]) << "after frame " << i + 1;
  }
  EXPECT_EQ(read8(0x80), c.control_after);
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, Gf1Move,
    ::testing::Values(
        // Looping keeps the overshoot past the end; resting on the end is no crossing.
        MoveCase{"LoopKeepsOvershoot", play_looped, 3 * 1024, 100, 0,
                 {103 * B, 106 * B, 109 * B, 102 * B, 105 * B, 108 * B, 101 * B, 104 * B, 107 * B,
                  110 * B, 103 * B},
                 0x08},
        // Step 2.5 bytes, end at 110.5: 110 and 110.5 are inside, 112.5 crosses.
        MoveCase{"LoopWithFractions", play_looped, 2560, 100, 8,
                 {102 * B + 256, 105 * B, 107 * B + 256, 110 * B, 102 * B, 104 * B + 256, 107 * B,
                  109 * B + 256, 101 * B + 256},
                 0x08},
        // Without looping the voice stays at its last position and stops.
        MoveCase{"OnceStopsBeforeTheEnd", play_once, 3 * 1024, 100, 0,
                 {103 * B, 106 * B, 109 * B, 109 * B, 109 * B}, 0x01},
        MoveCase{"OncePlaysTheEndByte", play_once, 1024, 108, 0,
                 {109 * B, 110 * B, 110 * B, 110 * B}, 0x01},
        // One 512th past the end is past it.
        MoveCase{"OnceStopsOneUnitShortOfTheEnd", play_once, 3 * 1024, 101, 0,
                 {104 * B + 1, 107 * B + 1, 107 * B + 1}, 0x01, 1},
        MoveCase{"LoopOvershootsByOneUnit", play_looped, 3 * 1024, 101, 0,
                 {104 * B + 1, 107 * B + 1, 100 * B + 1}, 0x08, 1},
        // A position already past the end crosses on the first frame.
        MoveCase{"OnceStartedPastTheEnd", play_once, 1024, 120, 0, {120 * B, 120 * B}, 0x01},
        MoveCase{"LoopStartedPastTheEnd", play_looped, 1024, 120, 0, {111 * B, 102 * B}, 0x08},
        // Backwards the loop start is the bound, just as strict.
        MoveCase{"BackwardOnceStops", 0x40, 3 * 1024, 110, 0, {107 * B, 104 * B, 101 * B, 101 * B},
                 0x41},
        MoveCase{"BackwardLoopJumpsToTheEnd", 0x48, 3 * 1024, 110, 0,
                 {107 * B, 104 * B, 101 * B, 108 * B, 105 * B, 102 * B, 109 * B}, 0x48},
        // Bidirectional: each bound turns the direction, the overshoot reflected.
        MoveCase{"BidirectionalTurnsAtBothBounds", 0x18, 3 * 1024, 100, 0,
                 {103 * B, 106 * B, 109 * B, 108 * B, 105 * B, 102 * B, 101 * B, 104 * B, 107 * B,
                  110 * B, 107 * B},
                 0x58},
        // Stopped by the program: no movement, whatever the frequency.
        MoveCase{"StoppedDoesNotMove", 0x03, 3 * 1024, 104, 0, {104 * B, 104 * B}, 0x03}),
    [](const ::testing::TestParamInfo<MoveCase>& c) { return std::string(c.param.name); });

// DRAM addresses wrap: the byte after the top of DRAM is byte 0.
TEST_F(Gf1Card, InterpolationWrapsAtTheTopOfDram) {
  start();
  poke(0xFFFFF, 0x20);
  poke(0x00000, 0x60);
  select_voice(0);
  program(0, 0xFFFFF, 0xFFFFF, 0, full_volume, pan_left, 0x03);
  set_position(0xFFFFF, 256);
  EXPECT_EQ(render_one().left, full_left(0x20 * 128 + 0x60 * 128));
}

TEST_F(Gf1Card, StoppedVoiceStillSoundsItsSampleAtItsPosition) {
  start();
  poke(109, 0x40);
  poke(110, 0x10);
  select_voice(0);
  program(100, 110, 103, 3 * 1024, full_volume, pan_left, play_once);
  render(3);  // 106, 109, then stopped at 109
  const std::vector<Frame> out = render(100);
  for (const Frame& frame : out) EXPECT_EQ(frame, (Frame{full_left(0x40 * 256), 0}));
}

// --- interpolation ---------------------------------------------------------

struct InterpolationCase {
  int8_t s0;
  int8_t s1;
  uint16_t fraction;  // 1/512
  int16_t left;
};

class Gf1Interpolation : public Gf1Card, public ::testing::WithParamInterface<InterpolationCase> {};

// s = floor(s0 * 256 * (256 - f) / 256) + floor(s1 * 256 * f / 256), f = fraction bits 8..1.
TEST_P(Gf1Interpolation, WeighsTheByteAndTheNextByFractionBits8To1) {
  const InterpolationCase c = GetParam();
  start();
  poke(0x3000, static_cast<uint8_t>(c.s0));
  poke(0x3001, static_cast<uint8_t>(c.s1));
  select_voice(0);
  program(0, 0x4000, 0x3000, 0, full_volume, pan_left, 0x03);
  set_position(0x3000, c.fraction);
  EXPECT_EQ(render_one(), (Frame{c.left, 0}));
}

INSTANTIATE_TEST_SUITE_P(Weights, Gf1Interpolation,
                         ::testing::Values(InterpolationCase{100, 20, 0, 25550},
                                           InterpolationCase{100, 20, 1, 25550},  // bit 0 unused
                                           InterpolationCase{100, 20, 128, 20440},
                                           InterpolationCase{100, 20, 511, 5189},
                                           InterpolationCase{-128, 127, 256, -128},
                                           InterpolationCase{-1, -1, 300, -256}),
    [](const auto& i) { const auto& c = i.param; return test::case_name(c.s0, "to", c.s1, "at", c.fraction); });

// The byte after the end is the second point of the last interval, not the
// loop start: that is why a loader writes a sample's last byte once more.
TEST_F(Gf1Card, InterpolatesWithTheByteAfterTheEnd) {
  start();
  upload(0, {-100, 20});
  upload(10, {40, 100});
  select_voice(0);
  program(0, 10, 10, 256, full_volume, pan_left, play_looped);  // a quarter byte a frame
  set_bound(0x04, 10, 8);                                       // end at 10.5
  const std::vector<Frame> out = render(4);
  EXPECT_EQ(out[0].left, full_left(40 * 256));             // 10.0
  EXPECT_EQ(out[1].left, full_left(40 * 192 + 100 * 64));  // 10.25
  EXPECT_EQ(out[2].left, full_left(40 * 128 + 100 * 128)); // 10.5, on the end
  EXPECT_EQ(out[3].left, full_left(-100 * 192 + 20 * 64)); // 0.25, looped
}

TEST_F(Gf1Card, InterpolatesAtLargeStepsToo) {
  start();
  upload(0x200, {10, 50, 90, 120, 60});
  select_voice(0);
  program(0x200, 0x300, 0x200, 1024 + 512, full_volume, pan_left, play_once);  // 1.5 bytes
  const std::vector<Frame> out = render(3);
  EXPECT_EQ(out[0].left, full_left(10 * 256));
  EXPECT_EQ(out[1].left, full_left(50 * 128 + 90 * 128));
  EXPECT_EQ(out[2].left, full_left(120 * 256));
}

// --- position read-back ----------------------------------------------------

TEST_F(Gf1Card, ReadsBackItsRunningPositionInTheWriteLayout) {
  start();
  select_voice(7);
  program(0, 0x20000, 0x12345, 0, 0, pan_left, 0x03);
  set_position(0x12345, 0x155);
  EXPECT_EQ(read16(0x8A), 0x0246);  // address bits 19..7
  EXPECT_EQ(read16(0x8B), 0x8B55);  // bits 6..0, then the 9-bit fraction

  write16(0x01, 5 * 1024);  // 5 bytes a frame
  write8(0x00, play_once);
  render(1000);
  const uint32_t high = read16(0x8A);
  const uint32_t low = read16(0x8B);
  EXPECT_EQ(((high & 0x1FFF) << 7) | (low >> 9), 0x12345u + 5000);
  EXPECT_EQ(low & 0x1FF, 0x155u);
}

}  // namespace
}  // namespace test
