// First-tick work of the effects, on the channel records alone.
#include "player/row_effects.h"

#include <gtest/gtest.h>

#include "tests/player/player_records.h"

namespace {

using test::effect;
using test::finetune_row;

// Runs single effect commands through apply_row_effect on channel 0 and checks what they leave in
// the channel and in the global song. A command is one word, the effect number in the low byte and
// its parameter in the high byte. Song and sample table are shared globals, so the set-up resets
// them and rebuilds the frequency table before each test. Within a test the state carries over
// from one run to the next: the memory tests rely on that, while most table-driven ones reset the
// fields they look at before each case.
class RowEffects : public ::testing::Test {
 protected:
  void SetUp() override { test::reset_player_records(); }
  Channel& ch() { return song.channels[0]; }
  // Stores the command in the channel before applying it, because an effect with memory may
  // rewrite the stored word; the tests then read the result back from ch().command.
  void run(uint16_t command) {
    ch().command = command;
    apply_row_effect(ch(), command);
  }
};

// The three periods are the base note, the base plus the parameter's high nibble and the base plus
// its low nibble, in semitones. For 428 with 0x37 that is 428, three notes up 360, seven notes up
// 285. A period between two notes takes the larger neighbour: 300 lies between 302 and 285 and
// becomes 302.
TEST_F(RowEffects, ArpeggioSnapsThePeriodAndStepsUpToTheLastNote) {
  struct Case {
    uint16_t period, finetune;
    uint8_t parameter;
    uint16_t expected[3];
  } cases[] = {
      {428, 0, 0x37, {428, 360, 285}},
      {113, 0, 0x47, {113, 113, 113}},  // both steps stop at note 35
      {300, 0, 0x00, {302, 302, 302}},  // a period left between notes
      {0, 0, 0x37, {113, 113, 113}},    // no note: the row's minimum
      {0, 8, 0x00, {120, 120, 120}},
      // A note played from a negative finetune row keeps its own period
      // (finetune 0 would call 453 and 431 note 11, a semitone flat).
      {453, 8, 0x0C, {453, 453, 226}},
      {431, 15, 0x37, {431, 363, 288}},
      {440, 15, 0x00, {457, 457, 457}},  // between two notes of the row
      {407, 7, 0x01, {407, 407, 384}},
      // Above 856 there is no table entry; such a period counts as note 0.
      {907, 8, 0x0C, {907, 907, 453}},
      {900, 9, 0x10, {900, 850, 900}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "period " << c.period << " finetune " << c.finetune << " parameter "
                                    << int(c.parameter));
    ch() = Channel{};
    ch().period = c.period;
    ch().finetune_offset = finetune_row(c.finetune);
    ch().frequency = 1234;
    run(effect(0, c.parameter));
    EXPECT_EQ(ch().arp_period[0], c.expected[0]);
    EXPECT_EQ(ch().arp_period[1], c.expected[1]);
    EXPECT_EQ(ch().arp_period[2], c.expected[2]);
    EXPECT_EQ(ch().frequency, 1234) << "the arpeggio sets no frequency at the first tick";
    EXPECT_EQ(ch().period, c.period);
  }
}

// With nothing remembered yet, parameter 0 leaves speed 0 and the command as it was. Once 8 is
// stored, parameter 0 keeps it and is replaced in the stored command by 0x08.
TEST_F(RowEffects, TonePortamentoRemembersItsSpeed) {
  run(effect(3, 0x00));
  EXPECT_EQ(ch().porta_speed, 0);
  EXPECT_EQ(ch().command, effect(3, 0));
  run(effect(3, 0x08));
  EXPECT_EQ(ch().porta_speed, 8);
  run(effect(3, 0x00));
  EXPECT_EQ(ch().porta_speed, 8);
  EXPECT_EQ(ch().command, effect(3, 0x08));
}

// The high nibble is the speed, kept in place as 0x80, and the low nibble the depth. A zero nibble
// takes the remembered value: after 0x84, 0x30 changes only the speed, and the command becomes
// 0x34.
TEST_F(RowEffects, VibratoRemembersDepthAndSpeedEachOnItsOwn) {
  run(effect(4, 0x84));
  run(effect(4, 0x00));
  EXPECT_EQ(ch().vibrato_depth, 4);
  EXPECT_EQ(ch().vibrato_speed, 0x80);
  EXPECT_EQ(ch().command, effect(4, 0x84));
  run(effect(4, 0x30));
  EXPECT_EQ(ch().vibrato_depth, 4);
  EXPECT_EQ(ch().vibrato_speed, 0x30);
  EXPECT_EQ(ch().command, effect(4, 0x34));
  ch().frequency = 77;
  ch().vibrato_pos = 9;
  run(effect(4, 0x00));
  EXPECT_EQ(ch().frequency, 77);
  EXPECT_EQ(ch().vibrato_pos, 9);
}

// The offset is the parameter times 256, held to the last byte. 0x0E gives 3584, inside 3768; 0x10
// gives 4096 and falls back to 3767. An offset equal to the end is already outside, hence 0x0FFF
// for 0x1000.
TEST_F(RowEffects, SampleOffsetStaysInsideTheSample) {
  struct Case {
    uint16_t sample_end;
    uint8_t parameter;
    uint16_t expected;
  } cases[] = {
      {3768, 0x10, 3767},
      {3768, 0x0E, 3584},
      {3768, 0x00, 0},
      {0x1000, 0x10, 0x0FFF},
      {0xFFFF, 0xFF, 0xFF00},
      // An empty sample has no last byte to fall back to: no offset.
      {0, 0x10, 0},
      {0, 0x00, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "end " << c.sample_end << " parameter " << int(c.parameter));
    ch() = Channel{};
    ch().sample_end = c.sample_end;
    run(effect(9, c.parameter));
    EXPECT_EQ(ch().sample_offset, c.expected);
  }
}

TEST_F(RowEffects, SetVolumeHoldsSixtyFourAsSixtyThree) {
  const uint8_t parameters[] = {0x00, 0x01, 0x3F, 0x40, 0x41, 0xFF};
  const uint16_t expected[] = {0, 1, 63, 63, 63, 63};
  for (size_t i = 0; i < std::size(parameters); ++i) {
    run(effect(0xC, parameters[i]));
    EXPECT_EQ(ch().volume, expected[i]) << "parameter " << int(parameters[i]);
  }
}

TEST_F(RowEffects, PositionJumpEndsThePatternAndNamesTheNextOrder) {
  song.row = 12;
  run(effect(0xB, 0x05));
  EXPECT_EQ(song.row, 63);
  EXPECT_EQ(song.order_pos, 5);
  // The order number is taken over unchecked, even 0xFF.
  run(effect(0xB, 0xFF));
  EXPECT_EQ(song.order_pos, 0xFF);
}

// The row is high nibble times ten plus low nibble, and a low nibble above 9 still counts in full:
// 0x1A is 10 + 10 = 20.
TEST_F(RowEffects, PatternBreakReadsTheParameterAsDecimalDigits) {
  struct Case {
    uint8_t parameter;
    uint16_t expected;
  } cases[] = {
      {0x00, 0}, {0x09, 9}, {0x10, 10}, {0x16, 16}, {0x1A, 20}, {0x32, 32}, {0x63, 63}, {0x64, 63}, {0x99, 63},
      {0xFF, 63},
      // 0x5E and 0x5F would be rows 64 and 65, past the pattern: held to 63.
      {0x5E, 63}, {0x5F, 63}, {0x5D, 63}, {0x5C, 62},
  };
  for (const Case& c : cases) {
    song.row = 5;
    song.break_row = 0;
    run(effect(0xD, c.parameter));
    EXPECT_EQ(song.break_row, c.expected) << "parameter " << int(c.parameter);
    EXPECT_EQ(song.row, 63);
  }
}

// Parameter 0 changes nothing, 1 to 31 set the speed and restart the row's countdown with it, and
// from 32 on the parameter is a tempo.
TEST_F(RowEffects, SpeedSetsThisRowsLengthAndTempoTheTickRate) {
  song.speed = 6;
  song.tick_countdown = 6;
  song.tick_step = 99;
  run(effect(0xF, 0x00));
  EXPECT_EQ(song.speed, 6);
  EXPECT_EQ(song.tick_countdown, 6);
  EXPECT_EQ(song.tick_step, 99u);
  run(effect(0xF, 0x1F));
  EXPECT_EQ(song.speed, 31);
  EXPECT_EQ(song.tick_countdown, 31);
  run(effect(0xF, 0x01));
  EXPECT_EQ(song.speed, 1);
  EXPECT_EQ(song.tick_countdown, 1);

  // The rate is tempo * 2 / 5 in whole Hz, so 125 to 127 all give 50. The step is that rate times
  // 2^32 / 1000, rounded down: 50 * 4294967.296 gives 214748364.
  struct Case {
    uint8_t bpm;
    uint32_t tick_step;
  } tempos[] = {
      {32, 51'539'607},   // 12 Hz
      {125, 214'748'364}, {126, 214'748'364}, {127, 214'748'364},  // 50 Hz
      {128, 219'043'332},  // 51 Hz
      {255, 438'086'664},  // 102 Hz
  };
  for (const Case& c : tempos) {
    song.tick_accum = 0x12345678;
    run(effect(0xF, c.bpm));
    EXPECT_EQ(song.tick_step, c.tick_step) << "tempo " << int(c.bpm);
    EXPECT_EQ(song.tick_accum, 0x12345678u) << "the accumulator keeps its value";
    EXPECT_EQ(song.speed, 1);
  }
}

// E1 lowers the period and E2 raises it, within the first and last period of the channel's
// finetune row: 113 to 856 in row 0, 120 to 907 in row 8. Starting periods 0 and 3 are smaller
// than the amount subtracted, so an unsigned difference would wrap to a huge period instead of
// stopping at 113.
TEST_F(RowEffects, FinePortamentosStopAtTheRowsEnds) {
  struct Case {
    uint8_t x;
    uint16_t period, finetune;
    uint8_t y;
    uint16_t expected;
  } cases[] = {
      {1, 115, 0, 4, 113}, {1, 0, 0, 4, 113},  {1, 3, 0, 15, 113}, {1, 428, 0, 15, 413}, {1, 125, 8, 15, 120},
      {2, 850, 0, 15, 856}, {2, 428, 0, 3, 431}, {2, 900, 8, 15, 907}, {1, 428, 0, 0, 428},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "E" << int(c.x) << int(c.y) << " from " << c.period);
    ch() = Channel{};
    ch().period = c.period;
    ch().finetune_offset = finetune_row(c.finetune);
    ch().frequency = 555;
    run(effect(0xE, static_cast<uint8_t>(c.x << 4 | c.y)));
    EXPECT_EQ(ch().period, c.expected);
    EXPECT_EQ(ch().frequency, 555) << "only the period changes";
  }
}

TEST_F(RowEffects, FineVolumeSlidesStayWithinRange) {
  ch().volume = 60;
  run(effect(0xE, 0xA5));
  EXPECT_EQ(ch().volume, 63);
  ch().volume = 3;
  run(effect(0xE, 0xB5));
  EXPECT_EQ(ch().volume, 0);
  ch().volume = 30;
  run(effect(0xE, 0xAF));
  EXPECT_EQ(ch().volume, 45);
  // Continues from the 45 just reached: 45 - 4 = 41.
  run(effect(0xE, 0xB4));
  EXPECT_EQ(ch().volume, 41);
}

TEST_F(RowEffects, EffectsWithoutFirstTickWorkChangeNothing) {
  const uint16_t commands[] = {effect(1, 0x12), effect(2, 0x12), effect(5, 0x35), effect(6, 0x35),
                               effect(7, 0x12), effect(8, 0x12), effect(0xA, 0x35), effect(0xE, 0x03),
                               effect(0xE, 0x92), effect(0xE, 0xC3), effect(0xE, 0xD2), effect(0xE, 0xF1)};
  for (uint16_t command : commands) {
    // Nonzero fields, so that a stray reset to zero shows; the command is included because the
    // whole channel is compared.
    Channel before{};
    before.period = 428;
    before.volume = 40;
    before.frequency = 276;
    before.sample_end = 1000;
    before.command = command;
    ch() = before;
    const SongState song_before = song;
    apply_row_effect(ch(), command);
    EXPECT_TRUE(ch() == before) << "command " << std::hex << command;
    // The channel is part of song; putting it back limits the next comparison to changes outside
    // it.
    ch() = before;
    EXPECT_TRUE(song == song_before) << "command " << std::hex << command;
  }
}

}  // namespace
