// The voice update phases against a recording port device on the card's
// ports: every access, its width, value and order.
#include "card/voice_update.h"

#include <gtest/gtest.h>

#include "card/gus.h"
#include "tests/player/card_sequence.h"
#include "tests/player/player_records.h"
#include "tests/support/machine_fixture.h"

namespace {

using test::CardSequence;

// Fills channel records by hand, runs the voice update phases on them and compares the recorded
// port accesses with a sequence built in CardSequence. The channel's trigger picks the path: 2
// restarts the voice, 1 changes the sample without a restart, and 0 leaves the position alone
// unless an offset is set. Phase 4 fades out voices that are about to jump and sets volume_prev to
// 0. Phase 5 then sets up each voice and starts the restarted ones in a second pass. Two further
// tests look at the time left in ms_since_tick and the rounding of scaled_volume.
constexpr uint16_t silence = 0x4E20;  // volume_table[0]

class VoiceUpdate : public test::MachineFixture {
 protected:
  void SetUp() override {
    test::reset_player_records();
    gus_port = 0x210;
    // With one channel, phase 5 selects voice 0 twice, once to set it up and once in the start
    // pass, so the expected lists hold a second voice(0).
    song.channel_count = 1;
  }
  Channel& ch(int i = 0) { return song.channels[i]; }
  std::vector<test::PortAccess>& seen() { return card_.accesses(); }
  // Replaces the values that card reads return, in reading order: the position's high word first,
  // then its low word. It must be called before the phase that reads.
  void script(std::initializer_list<uint16_t> reads) {
    card_.recorder().scripted_reads.assign(reads.begin(), reads.end());
  }
  // A channel whose sample lies at 0x01FF80 and crosses a 64 KB boundary.
  void sample_across_64k(Channel& c) {
    // sample_end and loop_start are distances from the start. An end worked out in the low 16 bits
    // alone would lose the carry: 0xFF80 + 0x0200 would give 0x0180 instead of 0x020180.
    c.start_hi = 1;
    c.start_lo = 0xFF80;
    c.sample_end = 0x0200;
    c.loop_start = 0x0045;
    c.voice_mode = 8;
    c.sample = 2;
    c.frequency = 276;
  }
  test::RecorderInFront card_{machine().bus(), test::card_ports(), false};
};

// The card takes an address as two words: the address shifted right by 7, and its lowest 7 bits
// shifted left by 9. The loop start 0x01FFC5 gives 0x03FF and 0x45 << 9 = 0x8A00. voice_mode
// reaches register 0x00 only in the start pass, once position, end, loop, volume and frequency are
// in place.
TEST_F(VoiceUpdate, RestartWithANewSampleSetsEndAndLoopAndStartsLast) {
  sample_across_64k(ch());
  ch().prev_sample = 1;
  ch().trigger = 2;
  ch().sample_offset = 0x0100;  // 0x020080
  ch().volume = 63;
  ch().volume_prev = 0;
  voice_phase5();
  CardSequence expected;
  expected.voice(0)
      .reg8(0x00, 3)
      .delay()
      .pair(0x0A, 0x0401, 0x0000)  // position 0x020080
      .delay()
      .pair(0x04, 0x0403, 0x0000)  // end 0x020180
      .pair(0x02, 0x03FF, 0x8A00)  // loop start 0x01FFC5
      .reg8(0x00, 3)
      .ramp(silence, 0xDF80, 0x00)  // up from silence to volume 63
      .reg16(0x01, 276)
      // start pass
      .voice(0)
      .reg8(0x00, 8)
      .delay();
  EXPECT_EQ(seen(), expected.accesses);
  EXPECT_EQ(ch().trigger, 0);
  // A leftover offset would move the voice again on the next update, since an offset counts even
  // with trigger 0.
  EXPECT_EQ(ch().sample_offset, 0);
}

// sample equals prev_sample, so registers 0x04 and 0x02 are not written again; only the position
// goes back to the start.
TEST_F(VoiceUpdate, RestartOfTheSameSampleKeepsItsEndAndLoop) {
  sample_across_64k(ch());
  ch().prev_sample = 2;
  ch().trigger = 2;
  ch().voice_mode = 0;
  ch().volume = 0;
  voice_phase5();
  CardSequence expected;
  expected.voice(0)
      .reg8(0x00, 3)
      .delay()
      .pair(0x0A, 0x03FF, 0x0000)  // position 0x01FF80
      .delay()
      .reg8(0x0D, 3)  // volume 0 from 0: written at once
      .reg16(0x09, silence)
      .reg16(0x01, 276)
      .voice(0)
      .reg8(0x00, 0)
      .delay();
  EXPECT_EQ(seen(), expected.accesses);
}

struct SwitchCase {
  const char* name;
  // These are register words, not addresses: 0x0022 and 0x4600 mean (0x22 << 7) + (0x4600 >> 9) =
  // 0x1123.
  uint16_t position_high, position_low;  // what the card reports
  uint16_t sample_offset;                // effect 9 on this row
  uint16_t new_position_high, new_position_low;
  uint16_t expected_offset;
};

class SwitchInPlace : public VoiceUpdate, public ::testing::WithParamInterface<SwitchCase> {};

// The previous sample starts at 0x1000; the new one at 0x01FF80, 0x200 long.
TEST_P(SwitchInPlace, ContinuesAtTheSameDistanceIntoTheNewSample) {
  const SwitchCase& c = GetParam();
  // Sample numbers count from 1 and 0 means none, so prev_sample 1 finds its address in entry 0.
  sample_table.sample_dram_address[0] = 0x001000;
  sample_across_64k(ch());
  ch().prev_sample = 1;
  ch().trigger = 1;
  ch().sample_offset = c.sample_offset;
  ch().volume = 40;
  ch().volume_prev = 0;
  script({c.position_high, c.position_low});
  voice_phase5();
  CardSequence expected;
  // Register 0x00 does not get 3 first, as it does in a restart. The position is read back before
  // the new one is written, even when an offset then decides the new one.
  expected.voice(0)
      .read16(0x8A, c.position_high)
      .read16(0x8B, c.position_low)
      .pair(0x0A, c.new_position_high, c.new_position_low)
      .delay()
      .pair(0x04, 0x0403, 0x0000)
      .pair(0x02, 0x03FF, 0x8A00)
      .reg8(0x00, 8)  // plays on in the new sample's mode
      .delay()
      .ramp(silence, 0xD550, 0x00)
      .reg16(0x01, 276)
      .voice(0);  // start pass: nothing to start
  EXPECT_EQ(seen(), expected.accesses);
  EXPECT_EQ(ch().sample_offset, 0) << "cleared by the start pass";
}

INSTANTIATE_TEST_SUITE_P(
    VoiceUpdate, SwitchInPlace,
    ::testing::Values(
        // 0x1123 is 0x123 into the previous sample: 0x01FF80 + 0x123 = 0x0200A3.
        SwitchCase{"distance_kept", 0x0022, 0x4600, 0, 0x0401, 0x4600, 0x123},
        // 0x1345 is 0x345 in, past the new end 0x200: held to 0x1FF (0x02017F).
        SwitchCase{"clamped_to_the_end", 0x0026, 0x8A00, 0, 0x0402, 0xFE00, 0x1FF},
        // An effect-9 offset on the same row wins: 0x100 gives 0x020080.
        SwitchCase{"offset_takes_precedence", 0x0022, 0x4600, 0x0100, 0x0401, 0x0000, 0x100}),
    [](const auto& p) { return std::string(p.param.name); });

// Without a previous sample there is no address to measure a distance from, so the position is not
// read and the distance counts as 0.
TEST_F(VoiceUpdate, SwitchInPlaceWithoutAPreviousSampleStartsAtTheBeginning) {
  sample_across_64k(ch());
  ch().prev_sample = 0;
  ch().trigger = 1;
  voice_phase5();
  CardSequence expected;
  expected.voice(0)
      .pair(0x0A, 0x03FF, 0x0000)  // the new sample's first byte; nothing read back
      .delay()
      .pair(0x04, 0x0403, 0x0000)
      .pair(0x02, 0x03FF, 0x8A00)
      .reg8(0x00, 8)
      .delay()
      .reg8(0x0D, 3)
      .reg16(0x09, silence)
      .reg16(0x01, 276)
      .voice(0);
  EXPECT_EQ(seen(), expected.accesses);
}

TEST_F(VoiceUpdate, SwitchInPlaceToAnEmptySampleStartsAtItsFirstByte) {
  sample_table.sample_dram_address[0] = 0x001000;
  ch().start_lo = 0x2000;
  // Holding the distance 0x123 to the last byte would take 0 - 1, which wraps to 0xFFFF in 16
  // bits. The distance must become 0 instead, so position, end and loop start all land on 0x002000
  // >> 7 = 0x0040.
  ch().sample_end = 0;
  ch().sample = 3;
  ch().prev_sample = 1;
  ch().trigger = 1;
  script({0x0022, 0x4600});
  voice_phase5();
  CardSequence expected;
  expected.voice(0)
      .read16(0x8A, 0x0022)
      .read16(0x8B, 0x4600)
      .pair(0x0A, 0x0040, 0x0000)  // 0x002000, not 0xFFFF past it
      .delay()
      .pair(0x04, 0x0040, 0x0000)
      .pair(0x02, 0x0040, 0x0000)
      .reg8(0x00, 0)
      .delay()
      .reg8(0x0D, 3)
      .reg16(0x09, silence)
      .reg16(0x01, 0)
      .voice(0);
  EXPECT_EQ(seen(), expected.accesses);
}

// Trigger 1 with the sample already playing is not a switch: phase 4 only selects the voice, and
// phase 5 writes volume and frequency but no position or mode.
TEST_F(VoiceUpdate, RepeatedSampleWithoutANoteDropsAnOffset) {
  sample_across_64k(ch());
  ch().prev_sample = 2;
  ch().trigger = 1;
  ch().sample_offset = 0x100;
  ch().volume = ch().volume_prev = 20;
  voice_phase4();
  voice_phase5();
  CardSequence expected;
  expected.voice(0)  // phase 4: no fade
      .voice(0)
      .reg8(0x0D, 3)
      .reg16(0x09, 0xC7E0)
      .reg16(0x01, 276)
      .voice(0);
  EXPECT_EQ(seen(), expected.accesses);
  EXPECT_EQ(ch().sample_offset, 0);
}

TEST_F(VoiceUpdate, OffsetWithoutSampleOrNoteMovesTheVoiceOnly) {
  sample_across_64k(ch());
  ch().prev_sample = 2;
  ch().trigger = 0;
  ch().sample_offset = 0x0100;
  ch().volume = ch().volume_prev = 20;
  voice_phase5();
  CardSequence expected;
  expected.voice(0)
      .pair(0x0A, 0x0401, 0x0000)
      .delay()  // no write of register 0x00: the voice keeps running or stopped
      .reg8(0x0D, 3)
      .reg16(0x09, 0xC7E0)
      .reg16(0x01, 276)
      .voice(0);
  EXPECT_EQ(seen(), expected.accesses);
}

// Phase 5 compares the high bytes of the old and new table values. Equal ones leave a ramp nothing
// to cover, so the new value is written at once; otherwise the voice ramps.
TEST_F(VoiceUpdate, VolumesAreSetDirectlyOrRamped) {
  struct Case {
    // from and to are volumes before scaling. With master 48, 62 gives 46.5, rounded up to 47, and
    // 63 gives 47.25, also 47, so that step needs no ramp.
    uint16_t master, from, to;
    bool direct;
    // Ordered by size, not by time: 40 down to 20 still has 0xC7E0 as lower, and direction 0x40
    // makes it fall. In a direct case upper holds the value to write and lower is not used.
    uint16_t lower, upper;
    uint8_t direction;
  } cases[] = {
      {64, 20, 20, true, 0, 0xC7E0, 0},
      {64, 15, 16, true, 0, 0xC3F0, 0},    // 0xC300 and 0xC3F0 share the high byte
      {64, 16, 15, true, 0, 0xC300, 0},
      {64, 0, 0, true, 0, silence, 0},
      {48, 62, 63, true, 0, 0xD890, 0},    // both index 47
      {64, 20, 40, false, 0xC7E0, 0xD550, 0x00},
      {64, 40, 20, false, 0xC7E0, 0xD550, 0x40},
      {32, 1, 63, false, 0x98D0, 0xD1A0, 0x00},  // indexes 1 and 32
      {64, 63, 0, false, silence, 0xDF80, 0x40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "master " << c.master << " from " << c.from << " to " << c.to);
    seen().clear();
    song.master_volume = c.master;
    ch() = Channel{};
    ch().volume_prev = c.from;
    ch().volume = c.to;
    ch().frequency = 138;
    voice_phase5();
    CardSequence expected;
    expected.voice(0);
    if (c.direct)
      expected.reg8(0x0D, 3).reg16(0x09, c.upper);
    else
      expected.ramp(c.lower, c.upper, c.direction);
    expected.reg16(0x01, 138).voice(0);
    EXPECT_EQ(seen(), expected.accesses);
  }
}

// Trigger 2 fades in both cases, trigger 1 only when the sample differs from prev_sample, and
// trigger 0 only with an offset. These are the cases in which phase 5 moves the position, which
// would click at full volume.
TEST_F(VoiceUpdate, PhaseFourFadesOnlyVoicesThatRestartSwitchOrMove) {
  struct Case {
    uint16_t trigger, sample, prev_sample, sample_offset;
    bool fades;
  } cases[] = {
      {2, 1, 1, 0, true},  {2, 2, 1, 0, true}, {1, 2, 1, 0, true}, {1, 2, 2, 0, false},
      {1, 2, 2, 64, false}, {0, 2, 2, 64, true}, {0, 2, 2, 0, false}, {0, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "trigger " << c.trigger << " sample " << c.sample << " prev "
                                    << c.prev_sample << " offset " << c.sample_offset);
    seen().clear();
    ch() = Channel{};
    ch().trigger = c.trigger;
    ch().sample = c.sample;
    ch().prev_sample = c.prev_sample;
    ch().sample_offset = c.sample_offset;
    // The two volumes differ to show where the fade begins: volume_prev 40 gives 0xD550, and the
    // new volume 50 plays no part yet.
    ch().volume_prev = 40;
    ch().volume = 50;
    voice_phase4();
    CardSequence expected;
    expected.voice(0);
    if (c.fades) expected.ramp(silence, 0xD550, 0x40);  // ramp start 0x4E, end 0xD5, down
    EXPECT_EQ(seen(), expected.accesses);
    // After a fade, 0 makes phase 5 ramp up from silence. Without one the old volume must stay, or
    // phase 5 would start its ramp from the wrong level.
    EXPECT_EQ(ch().volume_prev, c.fades ? 0 : 40);
    EXPECT_EQ(ch().trigger, c.trigger) << "phase 4 leaves the request for phase 5";
  }
}

// Phase 4 has no shortcut for equal bounds: it writes the ramp even where phase 5 would set the
// volume directly.
TEST_F(VoiceUpdate, PhaseFourFadesASilentVoiceFromSilenceToSilence) {
  ch().trigger = 2;
  ch().volume_prev = 0;
  voice_phase4();
  CardSequence expected;
  expected.voice(0).ramp(silence, silence, 0x40);
  EXPECT_EQ(seen(), expected.accesses);
}

// Starting voices in a pass of their own keeps them from beginning one voice's set-up time apart.
// Voices 0 and 2 are still selected in that pass but get no write to register 0x00.
TEST_F(VoiceUpdate, RestartedVoicesStartTogetherAfterEveryVoiceIsSet) {
  song.channel_count = 4;
  for (int i = 0; i < 4; ++i) {
    ch(i).frequency = static_cast<uint16_t>(100 + i);
    ch(i).voice_mode = 8;
  }
  ch(1).trigger = 2;
  ch(3).trigger = 2;
  ch(3).voice_mode = 0;
  voice_phase5();
  CardSequence expected;
  for (int i = 0; i < 4; ++i) {
    expected.voice(static_cast<uint8_t>(i));
    // sample and prev_sample are both 0 here, so a restart writes the position but no end or loop.
    if (i == 1 || i == 3) expected.reg8(0x00, 3).delay().pair(0x0A, 0, 0).delay();
    expected.reg8(0x0D, 3).reg16(0x09, silence).reg16(0x01, static_cast<uint16_t>(100 + i));
  }
  expected.voice(0).voice(1).reg8(0x00, 8).delay().voice(2).voice(3).reg8(0x00, 0).delay();
  EXPECT_EQ(seen(), expected.accesses);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ch(i).trigger, 0);
}

TEST_F(VoiceUpdate, PhaseFiveLeavesTwoToTheChannelCountInMsSinceTick) {
  const std::pair<uint16_t, uint16_t> cases[] = {{4, 16}, {6, 64}, {8, 256}};
  for (const auto& [channels, expected] : cases) {
    song.channel_count = channels;
    // The 5 must be replaced, not added to: 4 channels leave 1 << 4 = 16, not 21.
    song.ms_since_tick = 5;
    voice_phase5();
    EXPECT_EQ(song.ms_since_tick, expected) << channels << " channels";
  }
}

// The index is (volume * master + 32) / 64, rounded down. For master 32 and volume 3 that is 128 /
// 64 = 2, while plain division would give 1.
TEST_F(VoiceUpdate, ScaledVolumeRoundsHalvesUp) {
  struct Case {
    uint16_t master, volume, index;
  } cases[] = {
      {64, 0, 0}, {64, 1, 1}, {64, 63, 63}, {48, 1, 1}, {48, 62, 47}, {48, 63, 47}, {32, 1, 1}, {32, 63, 32},
      {32, 2, 1}, {32, 3, 2},
  };
  for (const Case& c : cases) {
    song.master_volume = c.master;
    EXPECT_EQ(scaled_volume(c.volume), volume_table[c.index]) << c.master << " " << c.volume;
  }
}

}  // namespace
