// The running effects on the ticks after a row's first, on the channel
// records alone.
#include "player/tick_effects.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/player/player_records.h"

namespace {

using test::effect;
using test::finetune_row;

// Calls apply_tick_effects directly on hand-made channel records, without a row step or pattern
// memory. Whatever the row step would have prepared, such as arpeggio periods or a portamento
// target, has to be filled in by the test before the first pass. Results are compared as periods,
// with frequencies looked up in freq_table, so the expected lists stay readable.
class TickEffects : public ::testing::Test {
 protected:
  void SetUp() override {
    test::reset_player_records();
    song.channel_count = 1;
    song.speed = 6;
  }
  Channel& ch() { return song.channels[0]; }
  // A channel as the row step leaves it: row_tick and arp_index at 0.
  void start_row(uint16_t command, uint16_t period, uint16_t finetune = 0) {
    // Volume, frequency, vibrato position and portamento fields keep their earlier values, so a
    // test that calls this more than once has to set those it depends on.
    ch().command = command;
    ch().period = period;
    ch().finetune_offset = finetune_row(finetune);
    ch().row_tick = 0;
    ch().arp_index = 0;
  }
  // The frequencies of ticks 1 .. ticks of the row.
  std::vector<uint16_t> frequencies(int ticks) {
    std::vector<uint16_t> out;
    // Counting starts at 1 because tick 0 is the row step, which these tests leave out.
    for (int t = 1; t <= ticks; ++t) {
      apply_tick_effects();
      out.push_back(ch().frequency);
    }
    return out;
  }
  static std::vector<uint16_t> of_periods(std::initializer_list<uint16_t> periods) {
    std::vector<uint16_t> out;
    for (uint16_t p : periods) out.push_back(freq_table[p]);
    return out;
  }
};

TEST_F(TickEffects, EveryChannelCountsTheTickWhateverItsEffect) {
  song.channel_count = 4;
  const uint16_t commands[] = {0, effect(0xC, 0x20), effect(0xA, 0x10), 0};
  for (int c = 0; c < 4; ++c) {
    song.channels[c].command = commands[c];
    song.channels[c].volume = 20;
    song.channels[c].volume_prev = 7;
    song.channels[c].period = 428;
    song.channels[c].frequency = 276;
  }
  SongState expected = song;
  // Seven passes go beyond a six-tick row, which shows that row_tick simply counts on while
  // arp_index repeats 2, 4, 0.
  for (int tick = 1; tick <= 7; ++tick) {
    apply_tick_effects();
    for (int c = 0; c < 4; ++c) {
      Channel& e = expected.channels[c];
      // Has to come before the volume changes below: volume_prev is the volume from before this
      // tick, so channel 2 has 20 and 21 after the first pass.
      e.volume_prev = e.volume;
      e.row_tick = static_cast<uint16_t>(tick);
      e.arp_index = static_cast<uint16_t>(2 * (tick % 3));
      if (c == 2) e.volume = static_cast<uint16_t>(e.volume + 1);
    }
    ASSERT_TRUE(song == expected) << "tick " << tick;
  }
}

TEST_F(TickEffects, ArpeggioCyclesThroughItsThreePeriods) {
  start_row(effect(0, 0x37), 428);
  ch().arp_period[0] = 428;
  ch().arp_period[1] = 360;
  ch().arp_period[2] = 285;
  // The index moves on before the period is looked up. The first pass therefore plays the second
  // entry, and the first entry returns on the third pass.
  EXPECT_EQ(frequencies(5), of_periods({360, 285, 428, 360, 285}));
  EXPECT_EQ(ch().period, 428);
}

// The limits belong to the finetune's row: 113 to 856 for finetune 0, 120 to 907 for finetune 8.
// From 140 a slide of 16 gives 124, then 108, which is raised to 120. Starting at 5 or 0 the
// subtraction falls below zero and must still end at 113, not at the high end.
TEST_F(TickEffects, PortamentosStopAtTheRowsEnds) {
  struct Case {
    uint8_t number, parameter;
    uint16_t period, finetune;
    std::vector<uint16_t> periods;
  } cases[] = {
      {1, 0x10, 120, 0, {113, 113, 113}},
      {1, 0x10, 0, 0, {113, 113}},
      {1, 0x10, 5, 0, {113}},
      {1, 0x01, 430, 0, {429, 428}},
      {1, 0x10, 140, 8, {124, 120}},
      {2, 0x20, 840, 0, {856, 856}},
      {2, 0x20, 860, 8, {892, 907}},
      {1, 0x00, 300, 0, {300, 300}},  // still sets frequency from period
      {2, 0x00, 300, 0, {300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "effect " << int(c.number) << " " << int(c.parameter) << " from "
                                    << c.period);
    start_row(effect(c.number, c.parameter), c.period, c.finetune);
    ch().frequency = 1;  // as a vibrato might have left it
    for (uint16_t p : c.periods) {
      apply_tick_effects();
      EXPECT_EQ(ch().period, p);
      EXPECT_EQ(ch().frequency, freq_table[p]);
    }
  }
}

// The step that would pass the target lands on it: 428 less 48 is 380, and the next step would be
// 332 but gives 360. Gliding the other way, 408 plus 48 would be 456 and gives 428.
TEST_F(TickEffects, TonePortamentoNeverOvershootsItsTarget) {
  struct Case {
    uint16_t from, target;
    uint8_t speed;
    std::vector<uint16_t> periods;
  } cases[] = {
      {428, 360, 0x30, {380, 360, 360}},
      {360, 428, 0x30, {408, 428, 428}},
      {20, 10, 0xFF, {10}},  // a subtraction below 0 gives the target
      {428, 428, 0x10, {428}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " to " << c.target);
    start_row(effect(3, c.speed), c.from);
    ch().porta_target = c.target;
    for (uint16_t p : c.periods) {
      apply_tick_effects();
      EXPECT_EQ(ch().period, p);
      EXPECT_EQ(ch().frequency, freq_table[p]);
    }
  }
  // Effect 5 slides at the remembered speed, whatever its parameter says.
  start_row(effect(5, 0x00), 428);
  ch().porta_target = 360;
  ch().porta_speed = 0x30;
  apply_tick_effects();
  EXPECT_EQ(ch().period, 380);
}

TEST_F(TickEffects, VibratoOffsetsTheFrequencyNotThePeriod) {
  start_row(effect(4, 0x44), 428);
  // Speed 4 moves the position by 16 a tick, and the move comes before the lookup, so the first
  // pass is already 3 below 428. At tick 8 the position is 128, where the offset is zero and the
  // second half of the wave begins.
  EXPECT_EQ(frequencies(8), of_periods({425, 423, 421, 421, 421, 423, 425, 428}));
  apply_tick_effects();
  EXPECT_GT(ch().frequency, 0);
  EXPECT_LT(ch().frequency, freq_table[428]) << "the second half lowers the pitch";
  EXPECT_EQ(ch().period, 428);
  EXPECT_EQ(ch().vibrato_pos, 9 * 16);

  // Effect 6 uses the remembered speed and depth.
  start_row(effect(6, 0x00), 428);
  // Needed because the nine passes above left the position at 144. The remembered speed holds its
  // 4 in the high nibble, so 0x40 gives the same 425 and 423 as the parameter 0x44.
  ch().vibrato_pos = 0;
  ch().vibrato_speed = 0x40;
  ch().vibrato_depth = 4;
  EXPECT_EQ(frequencies(2), of_periods({425, 423}));
}

// Speed 8 moves the position by 32 a tick, so 16 ticks cover two full waves.
TEST_F(TickEffects, VibratoOnPeriodZeroIsClampedToTheRow) {
  start_row(effect(4, 0x8F), 0);
  for (int tick = 1; tick <= 16; ++tick) {
    apply_tick_effects();
    const uint8_t pos = ch().vibrato_pos;
    const uint16_t delta = static_cast<uint16_t>((vibrato_table[(pos >> 2) & 31] * 15) >> 7);
    // The first half of the wave subtracts. From period 0 a nonzero offset goes below zero and
    // comes out at 856, while a zero or added offset is too small for the row and is raised to
    // 113.
    const bool negative = (pos & 0x80) == 0 && delta != 0;
    SCOPED_TRACE(testing::Message() << "tick " << tick << " position " << int(pos));
    EXPECT_EQ(ch().frequency, freq_table[negative ? 856 : 113]);
  }
}

TEST_F(TickEffects, VolumeSlides) {
  struct Case {
    uint8_t number, parameter;
    uint16_t from;
    std::vector<uint16_t> volumes;
  } cases[] = {
      {0xA, 0x0F, 10, {0}},
      {0xA, 0x30, 62, {63}},
      {0xA, 0x35, 10, {13, 16}},  // the up nibble wins
      {0xA, 0x01, 1, {0, 0}},
      {5, 0x35, 10, {8, 6}},  // both nibbles count
      {5, 0x30, 10, {13}},
      {5, 0x05, 10, {5, 0, 0}},
      {6, 0x35, 10, {8}},
      {6, 0x30, 61, {63}},
      {6, 0x05, 10, {5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "effect " << int(c.number) << " " << std::hex << int(c.parameter));
    start_row(effect(c.number, c.parameter), 428);
    // Target and period are equal, so the glide in effect 5 has nothing to do and the volume is
    // tested alone.
    ch().porta_target = 428;
    ch().volume = c.from;
    for (uint16_t v : c.volumes) {
      const uint16_t before = ch().volume;
      apply_tick_effects();
      EXPECT_EQ(ch().volume, v);
      EXPECT_EQ(ch().volume_prev, before);
    }
  }
}

// Retrigger starts its count again after firing, so 0x92 fires at ticks 2 and 4. Cut and delay
// fire once, and not at all for 0 or for a tick beyond the row's last, which is 5 at speed 6.
TEST_F(TickEffects, TimedExtendedEffectsFireAtTheirTick) {
  struct Case {
    uint8_t parameter;  // x << 4 | y
    std::vector<int> firing_ticks;
  } cases[] = {
      {0x92, {2, 4}}, {0x90, {}}, {0x91, {1, 2, 3, 4, 5}}, {0xC3, {3}}, {0xC0, {}}, {0xC7, {}},
      {0xD2, {2}},    {0xD0, {}}, {0xD6, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "E" << std::hex << int(c.parameter));
    start_row(effect(0xE, c.parameter), 428);
    ch().frequency = freq_table[428];
    ch().porta_target = 360;
    ch().vibrato_pos = 77;
    std::vector<int> fired;
    for (int tick = 1; tick < song.speed; ++tick) {
      ch().trigger = 0;  // phase 5 clears it between ticks
      // A cut leaves the period at 0 for the rest of the row. Comparing with the state before the
      // pass counts just the tick on which it became 0.
      const Channel before = ch();
      apply_tick_effects();
      const uint8_t x = c.parameter >> 4;
      const bool changed = x == 0x9 ? ch().trigger == 2 : x == 0xC ? ch().period == 0 && before.period != 0
                                                                   : ch().trigger == 2;
      if (changed) fired.push_back(tick);
    }
    EXPECT_EQ(fired, c.firing_ticks);
  }
}

TEST_F(TickEffects, RetriggerKeepsThePitch) {
  start_row(effect(0xE, 0x92), 428);
  ch().frequency = 300;
  ch().vibrato_pos = 40;
  apply_tick_effects();
  apply_tick_effects();
  EXPECT_EQ(ch().trigger, 2);
  // This reset of the counter is what makes the retrigger repeat within a row.
  EXPECT_EQ(ch().row_tick, 0);
  EXPECT_EQ(ch().period, 428);
  EXPECT_EQ(ch().frequency, 300);
  EXPECT_EQ(ch().vibrato_pos, 40);
}

TEST_F(TickEffects, NoteCutSilencesThePitchButNotTheVolume) {
  start_row(effect(0xE, 0xC1), 428);
  ch().frequency = 276;
  ch().volume = 50;
  apply_tick_effects();
  EXPECT_EQ(ch().period, 0);
  EXPECT_EQ(ch().frequency, 0);
  EXPECT_EQ(ch().volume, 50);
}

TEST_F(TickEffects, NoteDelayStartsTheHeldBackNote) {
  start_row(effect(0xE, 0xD2), 0);
  // The row step leaves a delayed note's period here, already adjusted for finetune. The period
  // stays 0 through tick 1, and tick 2 copies 453 over and starts the note.
  ch().porta_target = 453;
  ch().vibrato_pos = 99;
  apply_tick_effects();
  EXPECT_EQ(ch().trigger, 0);
  EXPECT_EQ(ch().period, 0);
  apply_tick_effects();
  EXPECT_EQ(ch().trigger, 2);
  EXPECT_EQ(ch().vibrato_pos, 0);
  EXPECT_EQ(ch().period, 453);
  EXPECT_EQ(ch().frequency, freq_table[453]);
}

}  // namespace
