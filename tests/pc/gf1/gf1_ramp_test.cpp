// Volume ramps: rate and increment, the strict crossing rule that leaves the
// volume short of its bound, and the volume set at once.
#include <vector>

#include <gtest/gtest.h>

#include "pc/clock.h"
#include "tests/pc/gf1/gf1_card.h"

namespace test {
namespace {

struct RampCase {
  const char* name;
  uint16_t volume;  // register 0x09 when the ramp starts
  uint8_t start;    // register 0x07
  uint8_t end;      // register 0x08
  uint8_t rate;     // register 0x06
  uint8_t control;  // register 0x0D
  uint32_t frames;  // the ramp has stopped after this many frames, not before
  uint16_t stopped_at;
};

class Gf1RampRate : public Gf1Card, public ::testing::WithParamInterface<RampCase> {};

TEST_P(Gf1RampRate, StopsShortOfItsBoundAtTheProgrammedRate) {
  const RampCase& c = GetParam();
  start();
  select_voice(4);
  write8(0x0D, 0x03);
  write16(0x09, c.volume);
  write8(0x06, c.rate);
  write16(0x07, static_cast<uint16_t>(c.start << 8));  // as the program does: a word, high byte kept
  write16(0x08, static_cast<uint16_t>(c.end << 8));
  write8(0x0D, c.control);
  render(c.frames - 1);
  EXPECT_EQ(read8(0x8D) & 0x01, 0) << "stopped a frame early";
  EXPECT_EQ(read16(0x89), c.stopped_at);
  render(1);
  EXPECT_EQ(read8(0x8D), c.control | 0x01);
  EXPECT_EQ(read16(0x89), c.stopped_at);
  render(600);
  EXPECT_EQ(read16(0x89), c.stopped_at);
}

INSTANTIATE_TEST_SUITE_P(
    Ramps, Gf1RampRate,
    ::testing::Values(
        // 0xDF8 down to 0x4E0 by 63: 36 steps reach 0x51C, the 37th would cross.
        RampCase{"FromDF8DownTo4E0", 0xDF80, 0x4E, 0xDF, 0x3F, 0x40, 37, 0x51C0},
        // 0x4E2 up to 0xDF0 by 63: 36 steps reach 0xDBE.
        RampCase{"UpFromSilence", 0x4E20, 0x4E, 0xDF, 0x3F, 0x00, 37, 0xDBE0},
        // Every 8 frames by 1: 16 steps land exactly on 0x810, which is no crossing.
        RampCase{"EveryEighthFrame", 0x8000, 0x10, 0x81, 0x41, 0x00, 17 * 8, 0x8100},
        // Every 64 frames by 10: 0x900 down to 0x8C4, then 0x8BA would cross 0x8C0.
        RampCase{"EverySixtyFourthFrame", 0x9000, 0x8C, 0xF0, 0x8A, 0x40, 7 * 64, 0x8C40},
        // Every 512 frames; started on its bound, the first update crosses it.
        RampCase{"EveryFiveHundredTwelfthFrame", 0x1000, 0x00, 0x10, 0xC1, 0x00, 512, 0x1000},
        // Started past its bound: it stops at once, the volume unchanged.
        RampCase{"StartedPastItsBound", 0x9000, 0x10, 0x80, 0x3F, 0x00, 1, 0x9000}),
    [](const ::testing::TestParamInfo<RampCase>& c) { return std::string(c.param.name); });

TEST_F(Gf1Card, RampFromDF8To4E0TakesAboutOnePointTwoMilliseconds) {
  start();
  const double frame_ms = 1000.0 * static_cast<double>(gf1.frame_period()) /
                          static_cast<double>(pc::time_units_per_second);
  EXPECT_NEAR(37 * frame_ms, 1.2, 0.01);
}

// Each frame sounds at the volume before that frame's ramp step.
TEST_F(Gf1Card, OutputFollowsTheRampFrameByFrame) {
  start();
  poke(0x80, 0x40);
  select_voice(0);
  program(0, 0xFFFFF, 0x80, 0, 0xFFF0, 0, 0x03);
  write8(0x06, 0x3F);
  write8(0x07, 0x80);
  write8(0x0D, 0x40);
  const std::vector<Frame> out = render(40);
  for (int k = 0; k < 40; ++k) {
    // 32 steps reach 0x81F; the 33rd would cross 0x800.
    const int v = k <= 32 ? 0xFFF - 63 * k : 0xFFF - 63 * 32;
    const int e = v >> 8;
    const int m = v & 0xFF;
    EXPECT_EQ(out[static_cast<size_t>(k)].left, (16384 * (256 + m)) >> (24 - e)) << "frame " << k;
  }
}

TEST_F(Gf1Card, RampsWhileTheVoiceIsStoppedAndWhileItPlays) {
  start();
  select_voice(1);
  program(0, 0x100, 0, 1024, 0x4E20, 0, 0x08);
  write8(0x06, 0x3F);
  write8(0x08, 0xF0);
  write8(0x0D, 0x00);
  render(10);
  EXPECT_EQ(read16(0x89), (0x4E2 + 10 * 63) << 4);
  write8(0x00, 0x03);
  render(10);
  EXPECT_EQ(read16(0x89), (0x4E2 + 20 * 63) << 4);
}

TEST_F(Gf1Card, LoopingRampTurnsAtItsBounds) {
  start();
  select_voice(0);
  write8(0x0D, 0x03);
  write16(0x09, 0x5000);
  write8(0x06, 0x20);  // 32 every frame
  write8(0x07, 0x50);  // 0x500
  write8(0x08, 0x54);  // 0x540
  write8(0x0D, 0x18);  // up, looped, bidirectional
  render(2);
  EXPECT_EQ(read16(0x89), 0x5400);  // 0x520, 0x540: on the bound
  render(1);                        // 0x560 crosses: turns down at 0x540 - 0x20
  EXPECT_EQ(read16(0x89), 0x5200);
  EXPECT_EQ(read8(0x8D), 0x58);
}

TEST_F(Gf1Card, SetsItsVolumeAtOnceWhenTold) {
  start();
  poke(0x10, 0x40);
  select_voice(0);
  program(0, 0xFFFFF, 0x10, 0, 0xFFF0, 0, 0x03);
  EXPECT_EQ(render_one().left, 16352);
  write8(0x0D, 0x03);
  write16(0x09, 0xF000);
  EXPECT_EQ(render_one().left, 8192);
  write16(0x09, 0x0000);
  EXPECT_EQ(render_one().left, 0);
}

}  // namespace
}  // namespace test
