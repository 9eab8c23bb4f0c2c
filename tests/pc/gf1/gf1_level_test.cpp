// Output level: the logarithmic volume, the pan offsets, the sum of voices
// with its saturation, and the two ways the output is muted.
#include <vector>

#include <gtest/gtest.h>

#include "tests/pc/gf1/gf1_card.h"
#include "tests/support/case_names.h"

namespace test {
namespace {

// A stopped voice on one DRAM byte sounds that byte at its volume.
class Gf1Output : public Gf1Card {
 protected:
  void hold(int voice, uint32_t address, int8_t byte, uint16_t volume, uint8_t pan) {
    poke(address, static_cast<uint8_t>(byte));
    select_voice(voice);
    program(0, 0xFFFFF, address, 0, volume, pan, 0x03);
  }
};

struct VolumeCase {
  uint16_t volume;  // register 0x09
  int8_t byte;
  int16_t left;
};

class Gf1Volume : public Gf1Output, public ::testing::WithParamInterface<VolumeCase> {};

// floor(floor(s * (256 + M) / 512) / 2^(15 - E)) with E, M from bits 15..4.
TEST_P(Gf1Volume, ScalesBySplittingTheVolumeIntoExponentAndMantissa) {
  const VolumeCase c = GetParam();
  start();
  hold(0, 0x40, c.byte, c.volume, 0);
  EXPECT_EQ(render_one(), (Frame{c.left, 0}));
}

INSTANTIATE_TEST_SUITE_P(Volumes, Gf1Volume,
                         ::testing::Values(VolumeCase{0xFFF0, 0x40, 16352},  // unity, nearly
                                           VolumeCase{0xFFFF, 0x40, 16352},  // bits 3..0 unused
                                           VolumeCase{0xF000, 0x40, 8192},
                                           VolumeCase{0xE800, 0x40, 6144},  // E 14, M 0x80
                                           VolumeCase{0xEFF0, 0x40, 8176},  // 6 dB below 0xFFF
                                           VolumeCase{0x8000, 0x40, 64},
                                           VolumeCase{0x4E20, 0x40, 7},  // the program's silence
                                           VolumeCase{0x1000, 0x40, 0},
                                           VolumeCase{0x1000, -0x40, -1},  // floors, not truncates
                                           VolumeCase{0x0000, -0x40, 0},   // 0 is silence
                                           VolumeCase{0x0000, 0x7F, 0}),
    [](const auto& i) { return test::case_name("volume", test::hex(i.param.volume), "byte", i.param.byte); });

struct PanCase {
  uint8_t pan;
  int16_t left;
  int16_t right;
};

class Gf1Pan : public Gf1Output, public ::testing::WithParamInterface<PanCase> {};

// Left uses offset index p, right index 15 - p; index 15 mutes its side.
TEST_P(Gf1Pan, LowersEachSideByItsPanOffset) {
  const PanCase c = GetParam();
  start();
  hold(0, 0x40, 0x40, 0xFFF0, c.pan);
  EXPECT_EQ(render_one(), (Frame{c.left, c.right}));
}

INSTANTIATE_TEST_SUITE_P(Positions, Gf1Pan,
                         ::testing::Values(PanCase{3, 13280, 3320},   // 4095-96 and 4095-608
                                           PanCase{12, 3320, 13280},  // the mirror image
                                           PanCase{0, 16352, 0}, PanCase{15, 0, 16352},
                                           PanCase{7, 9184, 8176}),
    [](const auto& i) { return test::case_name("pan", i.param.pan); });  // 224 and 256

TEST_F(Gf1Output, PanOffsetAboveTheVolumeSilencesThatSide) {
  start();
  hold(0, 0x40, -0x40, 0x0600, 3);  // V 0x060 = 96: left lowered to 0, right below 0
  EXPECT_EQ(render_one(), (Frame{0, 0}));
  select_voice(0);
  write16(0x09, 0x0610);  // 97: left at 1, right still below
  EXPECT_EQ(render_one(), (Frame{-1, 0}));
}

struct SumCase {
  std::vector<int8_t> bytes;  // one loud voice each
  int16_t left;
};

class Gf1Sum : public Gf1Output, public ::testing::WithParamInterface<SumCase> {};

// Voices add up in a wide sum that is saturated once, at the end of the frame.
TEST_P(Gf1Sum, SaturatesTheFramesSumNotEachVoice) {
  const SumCase& c = GetParam();
  start();
  for (size_t v = 0; v < c.bytes.size(); ++v) {
    hold(static_cast<int>(v), static_cast<uint32_t>(0x100 + v), c.bytes[v], 0xFFF0, 0);
  }
  EXPECT_EQ(render_one(), (Frame{c.left, 0}));
}

INSTANTIATE_TEST_SUITE_P(
    LoudVoices, Gf1Sum,
    ::testing::Values(SumCase{{127, 127, 127, 127}, 32767},     // 4 x 32448
                      SumCase{{-128, -128, -128, -128}, -32768},  // 4 x -32704
                      SumCase{{127, 127, 127, -128}, 32767},      // 64640
                      SumCase{{-128, 127, 127, 127}, 32767},      // order does not matter
                      SumCase{{127, 127, -128, -128}, -512},      // no headroom lost
                      SumCase{{64, -32}, 16352 - 8176}),
    [](const auto& i) {
      std::string name = "bytes";
      for (int8_t b : i.param.bytes) name += "_" + test::case_name(b);
      return name;
    });

struct MuteCase {
  uint8_t mix_control;
  uint8_t reset;
  bool sounds;
  bool moves;
};

class Gf1Mute : public Gf1Output, public ::testing::WithParamInterface<MuteCase> {};

TEST_P(Gf1Mute, SoundsOnlyWithLineOutOnAndTheDacEnabled) {
  const MuteCase c = GetParam();
  start();
  upload(0x1000, std::vector<int8_t>(0x200, 0x40));
  select_voice(0);
  program(0x1000, 0x1100, 0x1000, 1024, 0xFFF0, 0, 0x08);
  gf1.out8(mix_control_port, c.mix_control);
  write8(0x4C, c.reset);
  const std::vector<Frame> out = render(64);
  for (const Frame& frame : out) EXPECT_EQ(frame.left != 0, c.sounds);
  write8(0x4C, 0x07);
  EXPECT_EQ(position_byte(), c.moves ? 0x1040u : 0x1000u);
}

INSTANTIATE_TEST_SUITE_P(MixAndReset, Gf1Mute,
                         ::testing::Values(MuteCase{0x01, 0x07, true, true},
                                           MuteCase{0x00, 0x03, true, true},
                                           MuteCase{0x03, 0x07, false, true},  // output off
                                           MuteCase{0x02, 0x07, false, true},
                                           MuteCase{0x01, 0x05, false, true},  // DAC not enabled
                                           MuteCase{0x01, 0x01, false, true},
                                           MuteCase{0x01, 0x02, false, false},  // held in reset
                                           MuteCase{0x01, 0x00, false, false}),
    [](const auto& i) { return test::case_name("mix", test::hex(i.param.mix_control), "reset", test::hex(i.param.reset)); });

TEST_F(Gf1Output, PowerOnOutputIsSilentEvenWithLineOutOn) {
  gf1.out8(mix_control_port, 0x01);
  const std::vector<Frame> out = render(16);
  for (const Frame& frame : out) EXPECT_EQ(frame, Frame{});
}

}  // namespace
}  // namespace test
