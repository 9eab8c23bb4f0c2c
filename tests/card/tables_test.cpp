// The pitch and volume tables: the values a player depends on most and the
// rules they follow.
#include <gtest/gtest.h>

#include <cmath>

#include "card/tables.h"

namespace {

uint16_t row0(int note) { return period_table[note]; }

TEST(FreqTable, KeyValuesAndTheUnwrittenLowPeriods) {
  // Cleared first, so that the zeros expected below period 108 do not depend on what an earlier
  // build left there.
  freq_table = {};
  build_freq_table();
  const struct {
    uint16_t period, fc;
  } cases[] = {{108, 1094}, {113, 1045}, {214, 552}, {428, 276}, {508, 233}, {856, 138}, {907, 130}, {908, 130}};
  for (const auto& c : cases) EXPECT_EQ(freq_table[c.period], c.fc) << "period " << c.period;
  for (uint16_t p = 0; p < 108; ++p) EXPECT_EQ(freq_table[p], 0) << p;
  // Longer periods are lower notes.
  for (uint16_t p = 109; p <= 908; ++p) EXPECT_LE(freq_table[p], freq_table[p - 1]) << p;
}

TEST(PeriodTable, RowEightIsRowZeroOneNoteLower) {
  // Note k of row 0 stands one place later in row 8, so only 35 of the 36 notes have a partner.
  for (int k = 0; k < 35; ++k) EXPECT_EQ(period_table[8 * 36 + k + 1], row0(k)) << "note " << k;
}

TEST(PeriodTable, BoundsAndByteOffsets) {
  uint16_t lowest = 0xFFFF, highest = 0;
  for (uint16_t p : period_table) {
    lowest = p < lowest ? p : lowest;
    highest = p > highest ? p : highest;
  }
  EXPECT_EQ(lowest, 108);
  EXPECT_EQ(highest, 907);
  // A channel's row offset (finetune * 72) plus twice the note.
  EXPECT_EQ(period_at(7 * 72 + 2 * 35), 108);
  EXPECT_EQ(period_at(8 * 72), 907);
  // An entry takes two bytes and a row 72: offset 15 * 72 + 2 * 12 = 1104 is entry 552, which is
  // row 15, note 12.
  EXPECT_EQ(period_at(15 * 72 + 2 * 12), 431);
  EXPECT_EQ(period_at(2 * 24), 214);
  // Each row falls from note to note, and each octave halves the period (within rounding).
  for (int row = 0; row < 16; ++row)
    for (int k = 0; k < 36; ++k) {
      // Note 0 has no neighbour in its own row: the entry before it ends the previous row or lies
      // before the table.
      if (k > 0) {
        EXPECT_LT(period_table[row * 36 + k], period_table[row * 36 + k - 1]) << row << "/" << k;
      }
      if (k >= 12) {
        EXPECT_NEAR(2 * period_table[row * 36 + k], period_table[row * 36 + k - 12], 3) << row << "/" << k;
      }
    }
}

// Entries are twice the note number, as in the byte offsets of period_at. Period 429 is just above
// note 12's 428, so it gives 22, note 11; periods shorter than the last note's, down to 0, stay at
// 70.
TEST(NoteIndexTable, APeriodBetweenNotesFallsToTheLowerNote) {
  const struct {
    uint16_t period;
    uint8_t entry;
  } cases[] = {{856, 0}, {809, 0}, {808, 2}, {807, 2}, {453, 22}, {429, 22}, {428, 24},
               {121, 66}, {120, 68}, {114, 68}, {113, 70}, {1, 70}, {0, 70}};
  for (const auto& c : cases) EXPECT_EQ(note_index_table[c.period], c.entry) << "period " << c.period;
  for (int k = 0; k < 36; ++k) EXPECT_EQ(note_index_table[row0(k)], 2 * k) << "note " << k;
}

TEST(VibratoTable, HalfASineWave) {
  const double pi = std::acos(-1.0);
  // Entry 16 is the peak, 255 * sin(pi / 2) = 255; step 32, back at zero, would begin the other
  // half.
  for (int k = 0; k < 32; ++k)
    EXPECT_EQ(vibrato_table[k], static_cast<int>(std::lround(255 * std::sin(pi * k / 32)))) << k;
}

TEST(VolumeTable, FromSilenceUpwards) {
  EXPECT_EQ(volume_table[0], 0x4E20);
  EXPECT_EQ(volume_table[1], 0x98D0);
  EXPECT_EQ(volume_table[32], 0xD1A0);
  EXPECT_EQ(volume_table[63], 0xDF80);
  // Equal neighbours fail too: each volume step must be louder than the one below.
  for (int i = 1; i < 64; ++i) EXPECT_GT(volume_table[i], volume_table[i - 1]) << i;
}

}  // namespace
