// Frames: the output rate set by the active voices, which voices are served,
// and that a frame does not depend on how the frames are asked for.
#include <vector>

#include <gtest/gtest.h>

#include "pc/clock.h"
#include "tests/pc/gf1/gf1_card.h"
#include "tests/support/case_names.h"

namespace test {
namespace {

struct RateCase {
  uint8_t active_register;
  int voices;
  uint64_t frames_per_second;  // exact, where it is a whole number
};

class Gf1Rate : public Gf1Card, public ::testing::WithParamInterface<RateCase> {};

TEST_P(Gf1Rate, ServesItsActiveVoicesInOneFrame) {
  const RateCase c = GetParam();
  start(c.active_register);
  EXPECT_EQ(gf1.active_voices(), c.voices);
  EXPECT_EQ(gf1.frame_period(), static_cast<pc::Time>(c.voices) * pc::time_units_per_gf1_voice_slot);
  if (c.frames_per_second != 0) {
    EXPECT_EQ(pc::time_units_per_second % gf1.frame_period(), 0u);
    EXPECT_EQ(pc::time_units_per_second / gf1.frame_period(), c.frames_per_second);
  }
}

INSTANTIATE_TEST_SUITE_P(ActiveVoices, Gf1Rate,
                         ::testing::Values(RateCase{0xD3, 20, 30870}, RateCase{0xCD, 14, 44100},
                                           RateCase{0x00, 14, 44100},  // never below 14
                                           RateCase{0xC8, 14, 44100}, RateCase{0xCE, 15, 41160},
                                           RateCase{0xDF, 32, 0}, RateCase{0xFF, 32, 0}),
    [](const auto& i) { return test::case_name("reg0E", test::hex(i.param.active_register)); });

TEST_F(Gf1Card, PowerOnRateIsFourteenVoices) {
  EXPECT_EQ(pc::time_units_per_second / gf1.frame_period(), 44100u);
}

TEST_F(Gf1Card, OnlyTheActiveVoicesAreServed) {
  start(0xCD);  // 14 voices: 0 to 13
  upload(0x100, std::vector<int8_t>(0x100, 0x40));
  select_voice(14);
  program(0x100, 0x180, 0x100, 1024, 0xFFF0, 0, 0x08);
  for (const Frame& frame : render(32)) EXPECT_EQ(frame, Frame{});
  EXPECT_EQ(position_byte(), 0x100u);

  write8(0x0E, 0xCE);  // 15 voices
  for (const Frame& frame : render(32)) EXPECT_EQ(frame.left, 16352);
  EXPECT_EQ(position_byte(), 0x120u);
}

// A busy card: loops with fractional steps, a one-shot that ends, backward
// and bidirectional voices, ramps at several rates (one of them looping), a
// silent voice that still moves and a stopped one. Its frames must not
// depend on how many are asked for at a time.
void make_busy(Card& card) {
  card.start();
  std::vector<int8_t> wave(0x2000);
  for (size_t i = 0; i < wave.size(); ++i) wave[i] = static_cast<int8_t>((i * 37 + (i >> 3)) & 0xFF);
  card.upload(0, wave);
  struct Voice {
    uint32_t start, end, position;
    uint16_t frequency, volume;
    uint8_t pan, mode, rate, ramp_start, ramp_end, ramp_control;
  };
  const Voice voices[] = {
      {0x100, 0x1F3, 0x100, 1234, 0xFFF0, 3, 0x08, 0x3F, 0x10, 0xF0, 0x03},
      {0x200, 0x7FF, 0x200, 3001, 0xE000, 12, 0x00, 0x3F, 0x40, 0xE8, 0x40},
      {0x800, 0x803, 0x800, 5555, 0xD000, 7, 0x08, 0x41, 0x40, 0xF0, 0x00},
      {0x900, 0xA00, 0xA00, 777, 0xC000, 0, 0x48, 0x85, 0x40, 0xF0, 0x00},
      {0xB00, 0xB40, 0xB00, 2049, 0xF800, 15, 0x18, 0x20, 0x80, 0xF8, 0x18},
      {0xC00, 0xD00, 0xC00, 1500, 0x0000, 5, 0x08, 0x00, 0x00, 0x00, 0x03},
      {0xE00, 0xF00, 0xE42, 1024, 0xDDD0, 9, 0x03, 0xC3, 0x20, 0xE0, 0x00},
      {0x1000, 0x1FFF, 0x1000, 65535, 0xFFF0, 1, 0x08, 0x3F, 0x00, 0xFF, 0x40},
  };
  int v = 0;
  for (const Voice& voice : voices) {
    card.select_voice(v++);
    card.program(voice.start, voice.end, voice.position, voice.frequency, voice.volume, voice.pan, voice.mode);
    card.write8(0x06, voice.rate);
    card.write8(0x07, voice.ramp_start);
    card.write8(0x08, voice.ramp_end);
    card.write8(0x0D, voice.ramp_control);
  }
}

TEST(Gf1Busy, FramesDoNotDependOnHowManyAreRenderedAtOnce) {
  Card whole;
  Card pieces;
  make_busy(whole);
  make_busy(pieces);
  const std::vector<Frame> expected = whole.render(6000);
  std::vector<Frame> got;
  const size_t sizes[] = {1, 2, 3, 7, 31, 64, 511, 512, 513, 1000};
  size_t next = 0;
  while (got.size() < expected.size()) {
    const size_t count = std::min(sizes[next++ % std::size(sizes)], expected.size() - got.size());
    const std::vector<Frame> part = pieces.render(count);
    got.insert(got.end(), part.begin(), part.end());
  }
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(got[i], expected[i]) << "frame " << i;
  for (int v = 0; v < 8; ++v) {
    whole.select_voice(v);
    pieces.select_voice(v);
    EXPECT_EQ(whole.position(), pieces.position()) << "voice " << v;
    EXPECT_EQ(whole.read16(0x89), pieces.read16(0x89)) << "voice " << v;
    EXPECT_EQ(whole.read8(0x80), pieces.read8(0x80)) << "voice " << v;
    EXPECT_EQ(whole.read8(0x8D), pieces.read8(0x8D)) << "voice " << v;
  }
}

}  // namespace
}  // namespace test

namespace test {
namespace {

// What the card does between two frames, it does with the registers and DRAM
// as they stand then: nothing it worked out before a write may outlive it.
TEST_F(Gf1Card, WritesBetweenFramesTakeEffectAtTheNextFrame) {
  start();
  upload(0x100, std::vector<int8_t>(0x100, 0x20));
  select_voice(0);
  program(0x100, 0x1FF, 0x100, 1024, 0xFFF0, 0, 0x08);
  render(50);
  EXPECT_EQ(position_byte(), 0x132u);
  set_bound(0x04, 0x140);  // a nearer end
  render(20);
  EXPECT_EQ(position_byte(), 0x106u);  // 14 frames to 0x140, 0x141 loops to 0x101, 5 more
  write16(0x01, 3 * 1024);
  render(2);
  EXPECT_EQ(position_byte(), 0x10Cu);
  set_position(0x13F);
  render(1);
  EXPECT_EQ(position_byte(), 0x102u);

  // A voice at rest sounds the DRAM under it as it is now.
  write8(0x00, 0x03);
  EXPECT_EQ(render_one().left, (0x20 * 256 * 511) >> 9);
  poke(0x102, 0x40);
  EXPECT_EQ(render_one().left, (0x40 * 256 * 511) >> 9);
  poke(0x103, 0x00);
  write16(0x0B, static_cast<uint16_t>(((0x102 & 0x7F) << 9) | 256));  // half-way to 0x103
  EXPECT_EQ(render_one().left, (0x40 * 128 * 511) >> 9);
  write8(0x0C, 15);
  EXPECT_EQ(render_one(), (Frame{0, (0x40 * 128 * 511) >> 9}));
}

}  // namespace
}  // namespace test
