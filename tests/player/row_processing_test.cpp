// Row processing: cells into channel records, the order list, and the ticks of
// a row, with the pattern data in the emulated machine's memory.
#include "player/row_processing.h"

#include <gtest/gtest.h>

#include "player/timer_service.h"
#include "tests/player/pattern_memory.h"
#include "tests/player/player_records.h"
#include "tests/support/machine_fixture.h"

namespace {

using test::CellData;
using test::effect;
using test::finetune_row;

// Tests write note cells into emulated memory, set up the shared song record, call sequencer_tick
// and read the record back. SetUp leaves the row at 64 and the countdown at 1, so the first call
// fetches order 0 and plays the first row of its pattern. A test reaches the next row either by
// running the remaining ticks, as run_row does, or by setting tick_countdown to 1, which skips the
// effect passes in between. After a row step the position fields already point at the row to come.
class RowProcessing : public test::MachineFixture {
 protected:
  void SetUp() override {
    test::reset_player_records();
    song.channel_count = 4;
    song.song_length = 16;
    song.pattern_seg = test::pattern_paragraph;
    // Order i plays pattern i % 8, so a jump to order 5 reaches the cells a test has put in
    // pattern 5.
    for (int i = 0; i < 128; ++i) song.order_table[i] = static_cast<uint8_t>(i % 8);
    // Has to follow the record reset: it sets speed 6, order position 0, row 64 and a countdown of
    // 1, the state from which the next tick starts the song.
    song_reset();
  }
  void cell(uint8_t pattern, uint8_t row, uint8_t channel, CellData data) {
    test::put_cell(machine(), pattern, row, channel, data);
  }
  Channel& ch(int i = 0) { return song.channels[i]; }
  // Runs the ticks of one row (the row tick and speed - 1 tick passes).
  void run_row() {
    // Expects the next tick to be a row step, otherwise the calls straddle two rows. At speed 6
    // this is one row step and five effect passes. The limit is read again on every turn, so a row
    // that sets the speed is run for its new length.
    for (uint16_t t = 0; t < song.speed; ++t) sequencer_tick();
  }
  // Holds for four channels: 4 cells of 4 bytes make 16 bytes a row, and 64 rows make 1024 bytes a
  // pattern. Pattern 2, row 1 is therefore at 2048 + 16 = 2064.
  static uint32_t row_position(uint32_t pattern, uint32_t row) { return pattern * 4 * 256 + row * 16; }
};

TEST_F(RowProcessing, FirstTickReadsRowZeroOfTheFirstOrder) {
  song.order_table[0] = 2;
  cell(2, 0, 0, {1, 428, 0, 0});
  test::put_sample(1, 0, 1000, 40, 0, 0, 0);
  // A nonzero start value shows that the tick itself clears the counter.
  song.ms_since_tick = 7;
  sequencer_tick();
  EXPECT_EQ(song.ms_since_tick, 0);
  EXPECT_EQ(song.order_pos, 1);
  EXPECT_EQ(song.row, 1);
  EXPECT_EQ(song.pattern_ptr, row_position(2, 1));
  EXPECT_EQ(song.tick_countdown, 6);
  EXPECT_EQ(ch().period, 428);
  // A cell with a note asks for trigger 2; a sample number without a note gives 1, as the table of
  // cells below shows.
  EXPECT_EQ(ch().trigger, 2);
  EXPECT_EQ(ch().volume, 40);
}

TEST_F(RowProcessing, AnEmptyRowClearsOnlyTheCommandAndCounters) {
  sequencer_tick();  // row 0 of pattern 0 is all zero
  for (int c = 0; c < 4; ++c) {
    // None of these values is what the row step would write, so a field it touches by mistake
    // shows up in the comparison of the whole song. The frequency of 999 has to survive: an empty
    // row does not look it up again from the period.
    ch(c).period = 300;
    ch(c).volume = 30;
    ch(c).volume_prev = 12;
    ch(c).frequency = 999;
    ch(c).command = effect(4, 0x44);
    ch(c).row_tick = 5;
    ch(c).arp_index = 4;
  }
  // Copied before the countdown is forced to 1. The copy holds 6 from the first row step, and the
  // second row step reloads the countdown to that same 6.
  SongState expected = song;
  song.tick_countdown = 1;
  sequencer_tick();
  expected.row = 2;
  expected.pattern_ptr = row_position(0, 2);
  for (int c = 0; c < 4; ++c) {
    Channel& e = expected.channels[c];
    // The row step saves the current volume here, so the old 12 gives way to 30 although the
    // volume itself does not change.
    e.volume_prev = 30;
    e.command = 0;
    e.row_tick = 0;
    e.arp_index = 0;
    e.arp_period[0] = e.arp_period[1] = e.arp_period[2] = 302;  // the arpeggio setup of the empty command
  }
  EXPECT_TRUE(song == expected);
}

// What one cell does to a channel that plays sample 1 at period 428 with a
// vibrato offset in its frequency.
struct CellCase {
  const char* name;
  CellData cell;
  // Apart from kept, frequency_period is an index into freq_table, not a frequency. The other
  // numbers are the exact field values expected after the tick.
  uint16_t trigger, sample, prev_sample, volume, period, frequency_period, porta_target, vibrato_pos;
  uint16_t voice_mode, sample_end, finetune_offset;
};

constexpr uint16_t kept = 0xFFFF;  // frequency_period: the vibrato's 999 stays

class ApplyingACell : public RowProcessing, public ::testing::WithParamInterface<CellCase> {};

TEST_P(ApplyingACell, ChangesTheChannelAsItSays) {
  const CellCase& c = GetParam();
  // After the number come start, length, volume, finetune, loop start and loop length. Sample 2
  // loops from 1016 for 104, so its end is 1120; sample 5 would loop to 90 + 20 = 110 and is held
  // to its length of 100. A loop length of 2, as in samples 1 and 8, means no loop: voice mode 0
  // and the end at the full length.
  test::put_sample(1, 0x000000, 7154, 40, 0, 0, 2);
  test::put_sample(2, 0x012345, 1120, 64, 8, 1016, 104);
  test::put_sample(3, 0x001000, 1000, 20, 0, 900, 100);
  test::put_sample(4, 0x002000, 100, 10, 0, 10, 4);
  test::put_sample(5, 0x003000, 100, 10, 0, 90, 20);
  test::put_sample(6, 0x004000, 100, 10, 0x1F, 0, 0);
  test::put_sample(7, 0x005000, 100, 10, 3, 0, 0);
  test::put_sample(8, 0x006000, 500, 10, 0, 10, 2);
  Channel& channel = ch();
  // Both fields start at 1, so a new sample number shows as sample changing while prev_sample
  // keeps the one that was playing.
  channel.sample = channel.prev_sample = 1;
  channel.sample_end = 7154;
  channel.period = channel.porta_target = 428;
  channel.frequency = 999;
  channel.volume = 30;
  channel.vibrato_pos = 40;
  cell(0, 0, 0, c.cell);
  sequencer_tick();
  EXPECT_EQ(channel.trigger, c.trigger);
  EXPECT_EQ(channel.sample, c.sample);
  EXPECT_EQ(channel.prev_sample, c.prev_sample);
  EXPECT_EQ(channel.volume, c.volume);
  // The same in all cases: it takes the volume from before the cell, even when the cell loads a
  // sample with a volume of its own.
  EXPECT_EQ(channel.volume_prev, 30);
  EXPECT_EQ(channel.period, c.period);
  EXPECT_EQ(channel.frequency, c.frequency_period == kept ? 999 : freq_table[c.frequency_period]);
  EXPECT_EQ(channel.porta_target, c.porta_target);
  EXPECT_EQ(channel.vibrato_pos, c.vibrato_pos);
  EXPECT_EQ(channel.voice_mode, c.voice_mode);
  EXPECT_EQ(channel.sample_end, c.sample_end);
  EXPECT_EQ(channel.finetune_offset, c.finetune_offset);
  EXPECT_EQ(channel.command, effect(c.cell.effect, c.cell.parameter));
  EXPECT_EQ(channel.row_tick, 0);
}

// A started note gives trigger 2, resets the vibrato position and takes period, target and
// frequency from the finetune's row; period 428 becomes 453 on finetune 8. Tone portamento and
// note delay put the note in porta_target and leave the period at 428. Volumes stop at 63, so 64
// and 0x40 both give 63. A finetune offset is 72 per step: 3 gives 216, 8 gives 576, and 0x1F
// counts as 15 and gives 1080.
INSTANTIATE_TEST_SUITE_P(
    RowProcessing, ApplyingACell,
    ::testing::Values(
        // name, cell, trigger sample prev volume period freq porta vib, mode end finetune
        CellCase{"sample_without_note", {2, 0, 0, 0}, 1, 2, 1, 63, 428, kept, 428, 40, 8, 1120, 576},
        CellCase{"repeated_sample", {1, 0, 0, 0}, 1, 1, 1, 40, 428, kept, 428, 40, 0, 7154, 0},
        CellCase{"note_without_sample", {0, 381, 0, 0}, 2, 1, 1, 30, 381, 381, 381, 0, 0, 7154, 0},
        CellCase{"finetune_8_plays_its_own_row", {2, 428, 0, 0}, 2, 2, 1, 63, 453, 453, 453, 0, 8, 1120, 576},
        CellCase{"loop_length_4", {4, 0, 0, 0}, 1, 4, 1, 10, 428, kept, 428, 40, 8, 14, 0},
        CellCase{"loop_past_the_end_keeps_the_length", {5, 0, 0, 0}, 1, 5, 1, 10, 428, kept, 428, 40, 8, 100, 0},
        CellCase{"loop_to_the_end", {3, 0, 0, 0}, 1, 3, 1, 20, 428, kept, 428, 40, 8, 1000, 0},
        CellCase{"loop_length_2_plays_once", {8, 0, 0, 0}, 1, 8, 1, 10, 428, kept, 428, 40, 0, 500, 0},
        CellCase{"tone_portamento", {0, 360, 3, 0x10}, 0, 1, 1, 30, 428, kept, 360, 40, 0, 7154, 0},
        // Sample 7 has finetune 3: the cell's 360 (note 15) is 352 there.
        CellCase{"tone_portamento_and_slide_with_sample", {7, 360, 5, 0x01}, 1, 7, 1, 10, 428, kept, 352, 40, 0,
                 100, 216},
        CellCase{"note_delay", {0, 360, 0xE, 0xD2}, 0, 1, 1, 30, 428, kept, 360, 40, 0, 7154, 0},
        CellCase{"note_delay_with_sample", {7, 360, 0xE, 0xD2}, 0, 7, 1, 10, 428, kept, 352, 40, 0, 100, 216},
        // A delay of 0 ticks would never start: ED0 plays as a plain note.
        CellCase{"note_delay_0_plays_at_once", {0, 360, 0xE, 0xD0}, 2, 1, 1, 30, 360, 360, 360, 0, 0, 7154, 0},
        CellCase{"effect_7_takes_the_frequency_from_the_period", {0, 0, 7, 0}, 0, 1, 1, 30, 428, 428, 428, 40, 0,
                 7154, 0},
        CellCase{"note_cut_keeps_the_frequency", {0, 0, 0xE, 0xC3}, 0, 1, 1, 30, 428, kept, 428, 40, 0, 7154, 0},
        CellCase{"set_volume", {0, 0, 0xC, 0x40}, 0, 1, 1, 63, 428, 428, 428, 40, 0, 7154, 0},
        // Periods above 856 have no note of their own: the lowest note.
        CellCase{"period_above_856", {0, 1000, 0, 0}, 2, 1, 1, 30, 856, 856, 856, 0, 0, 7154, 0},
        CellCase{"period_4095_on_finetune_8", {2, 4095, 0, 0}, 2, 2, 1, 63, 907, 907, 907, 0, 8, 1120, 576},
        // Sample numbers above 31 name no sample: the cell changes none.
        CellCase{"sample_above_31_with_note", {0x25, 381, 0, 0}, 2, 1, 1, 30, 381, 381, 381, 0, 0, 7154, 0},
        CellCase{"sample_above_31_alone", {0xF0, 0, 0, 0}, 0, 1, 1, 30, 428, kept, 428, 40, 0, 7154, 0},
        // A finetune byte above 15 selects its low nibble's row.
        CellCase{"finetune_byte_above_15", {6, 428, 0, 0}, 2, 6, 1, 10, 431, 431, 431, 0, 0, 100, 1080}),
    [](const auto& p) { return std::string(p.param.name); });

// A position at or past song_length goes to restart_pos: with length 16 and restart 5, position 16
// plays order 5 while 15 still plays itself. A restart position may lie beyond the song's length,
// as 119 does, but 120 falls back to order 0.
TEST_F(RowProcessing, OrderListWrapsToTheRestartPosition) {
  struct Case {
    uint8_t song_length, restart_pos;
    uint16_t order_pos;  // where the next fetch would start
    uint16_t played;     // the order that is played instead
  } cases[] = {
      {16, 0, 16, 0},   {16, 5, 16, 5},   {16, 120, 16, 0}, {16, 119, 16, 119}, {16, 5, 15, 15},
      {16, 0, 0x20, 0},  // a position jump past the end
      {1, 0, 1, 0},     {0, 3, 0, 3},
      // An order list longer than order_table ends at its end.
      {200, 7, 128, 7}, {200, 7, 127, 127}, {255, 200, 0xFF, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "length " << int(c.song_length) << " restart " << int(c.restart_pos)
                                    << " at " << c.order_pos);
    song.song_length = c.song_length;
    song.restart_pos = c.restart_pos;
    song.order_pos = c.order_pos;
    // Pattern 6 marks the order expected to play. None of the played positions has it by default,
    // so a pointer into pattern 6 proves that this entry was read.
    song.order_table[c.played] = 6;
    // Row 64 means the pattern is used up, which makes the next row step fetch an order instead of
    // reading on.
    song.row = 64;
    song.break_row = 0;
    song.tick_countdown = 1;
    sequencer_tick();
    EXPECT_EQ(song.order_pos, c.played + 1);
    EXPECT_EQ(song.pattern_ptr, row_position(6, 1));
    // Puts the default entry back so that the marker cannot satisfy a later case.
    song.order_table[c.played] = static_cast<uint8_t>(c.played % 8);
  }
}

// The jump supplies the order and the break supplies the row, whose parameter is read as decimal
// digits: 0x16 is row 16. Neither moves the song at once; the row is set to 64 and the next row
// step goes to pattern 5, row 16.
TEST_F(RowProcessing, JumpAndBreakOnOneRowMeetAtTheBreakRowOfTheJumpTarget) {
  cell(0, 0, 1, {0, 0, 0xB, 0x05});
  cell(0, 0, 2, {0, 0, 0xD, 0x16});
  cell(5, 16, 3, {0, 0, 0xC, 0x21});
  sequencer_tick();
  EXPECT_EQ(song.row, 64);
  song.tick_countdown = 1;
  sequencer_tick();
  EXPECT_EQ(song.order_pos, 6);
  EXPECT_EQ(song.row, 17);
  // Cleared once used, otherwise the following pattern would start at row 16 as well.
  EXPECT_EQ(song.break_row, 0);
  EXPECT_EQ(song.pattern_ptr, row_position(5, 17));
  EXPECT_EQ(ch(3).volume, 0x21);
}

// Read as tens and units, 0x5F is 5 * 10 + 15 = 65, beyond the last row, so play goes on at row
// 63. After that row the pattern is finished, and order 2 starts from its row 0 again.
TEST_F(RowProcessing, BreakRowsPastThePatternStartAtItsLastRow) {
  cell(0, 0, 0, {0, 0, 0xD, 0x5F});
  cell(1, 63, 0, {0, 0, 0xC, 0x11});
  sequencer_tick();
  song.tick_countdown = 1;
  sequencer_tick();
  EXPECT_EQ(ch().volume, 0x11) << "row 63 of the next pattern";
  EXPECT_EQ(song.row, 64);
  song.tick_countdown = 1;
  sequencer_tick();
  EXPECT_EQ(song.order_pos, 3);
  EXPECT_EQ(song.pattern_ptr, row_position(2, 1));
}

TEST_F(RowProcessing, SpeedOneMakesEveryTickARowStep) {
  song.speed = 1;
  // One effect pass of this slide would take the volume from 40 down to 25, so a single stray pass
  // is enough to fail the test.
  for (int r = 0; r < 3; ++r) cell(0, static_cast<uint8_t>(r), 0, {0, 0, 0xA, 0x0F});
  ch().volume = 40;
  for (int t = 1; t <= 3; ++t) {
    sequencer_tick();
    EXPECT_EQ(song.row, t);
    EXPECT_EQ(ch().volume, 40) << "no tick effect ever runs";
  }
}

// The speed command is handled before the countdown is reloaded, so row 0 itself lasts three
// ticks: its row step and two passes. The fourth tick steps to row 1, whose slide then takes the
// volume from 10 to 8 in two passes.
TEST_F(RowProcessing, ARowLastsSpeedTicksAndASpeedChangeSetsThisRowsLength) {
  cell(0, 0, 0, {0, 0, 0xF, 0x03});
  cell(0, 1, 0, {0, 0, 0xA, 0x01});
  ch().volume = 10;
  sequencer_tick();
  EXPECT_EQ(song.tick_countdown, 3);
  sequencer_tick();
  sequencer_tick();
  EXPECT_EQ(song.row, 1);
  sequencer_tick();
  EXPECT_EQ(song.row, 2);
  sequencer_tick();
  sequencer_tick();
  EXPECT_EQ(ch().volume, 8) << "two tick passes of the three-tick row";
  EXPECT_EQ(ch().row_tick, 2);
}

TEST_F(RowProcessing, FinePortamentoIsHeardFromTheNextFrequencyReset) {
  cell(0, 0, 0, {0, 428, 0, 0});
  cell(0, 1, 0, {0, 0, 0xE, 0x14});
  cell(0, 2, 0, {0, 0, 0xE, 0x14});
  run_row();
  const uint16_t before = ch().frequency;
  EXPECT_EQ(before, freq_table[428]);
  run_row();
  EXPECT_EQ(ch().period, 424);
  EXPECT_EQ(ch().frequency, before) << "no tick of the row takes the new period";
  // The order inside the row step matters: the frequency is first taken from period 424, then this
  // row's own slide lowers the period to 420, which is again not heard yet.
  sequencer_tick();
  EXPECT_EQ(ch().frequency, freq_table[424]) << "the next row's reset (effect E, 7 or more)";
  EXPECT_EQ(ch().period, 420);
}

TEST_F(RowProcessing, AVibratoFrequencyStaysThroughAnEmptyRowAndGoesWithSetVolume) {
  cell(0, 0, 0, {0, 428, 4, 0x44});
  cell(0, 2, 0, {0, 0, 0xC, 0x20});
  run_row();
  const uint16_t vibrato = ch().frequency;
  // The fifth pass leaves the pitch away from the note. The empty row keeps that frequency, and
  // effect 0xC restores the note's pitch because vibrato did not alter the period.
  EXPECT_NE(vibrato, freq_table[428]);
  run_row();
  EXPECT_EQ(ch().frequency, vibrato);
  sequencer_tick();
  EXPECT_EQ(ch().frequency, freq_table[428]);
}

TEST_F(RowProcessing, AnArpeggioFrequencyGoesWithAnEffectOfSevenOrMore) {
  cell(0, 0, 0, {0, 428, 0, 0x37});
  cell(0, 1, 0, {0, 0, 8, 0});
  // Speed 6 gives five passes, which play 360, 285, 428, 360 and 285. The period stays 428
  // throughout, so the next row can return to it.
  run_row();
  EXPECT_EQ(ch().frequency, freq_table[285]) << "tick 5 plays the third period";
  sequencer_tick();
  EXPECT_EQ(ch().frequency, freq_table[428]);
}

TEST_F(RowProcessing, TonePortamentoNoteGlidesToItsTarget) {
  cell(0, 0, 0, {0, 428, 0, 0});
  cell(0, 1, 0, {0, 360, 3, 0x30});
  cell(0, 2, 0, {0, 0, 3, 0x00});
  run_row();
  // The parameter 0x30 is 48 per pass: 428 goes to 380, and the second pass would reach 332 but
  // stops at the target, 360.
  run_row();
  EXPECT_EQ(ch().period, 360);
  EXPECT_EQ(ch().porta_speed, 0x30);
}

TEST_F(RowProcessing, PatternDataBeyond64KIsReached) {
  song.channel_count = 8;
  // With eight channels a row takes 32 bytes and a pattern 2048. The offset 81,920 does not fit in
  // 16 bits, so the position must be carried into the segment or kept in a wider type.
  song.order_table[0] = 40;  // 40 * 2048 = 81,920 bytes in
  song.pattern_seg = 0x1000;
  const uint32_t at = 0x10000 + 40 * 2048 + 7 * 4;
  // The period is stored high byte first: 0x01 and 0xAC make 0x1AC, which is 428.
  machine().memory().write8(at, 0x01);
  machine().memory().write8(at + 1, 0xAC);  // period 428
  sequencer_tick();
  EXPECT_EQ(song.channels[7].period, 428);
  EXPECT_EQ(song.pattern_ptr, 40u * 2048 + 32);
}

}  // namespace
