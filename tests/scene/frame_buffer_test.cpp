// present_frame on the emulated PC: the copy to the VGA frame buffer, the
// clear and the two bands, and a band_row outside the range the bands fit.
#include <gtest/gtest.h>


#include "scene/frame_buffer.h"
#include "tests/scene/scene_test_support.h"

namespace {

class PresentFrame : public scene_test::SceneMachineTest {
 protected:
  // The colour of each row after present_frame, which fills whole rows.
  std::vector<uint8_t> row_colours() {
    std::vector<uint8_t> rows;
    for (int y = 0; y < 200; ++y) {
      const uint8_t v = pixel(0, y);
      for (int x = 1; x < 320; ++x) EXPECT_EQ(pixel(x, y), v) << "row " << y << " column " << x;
      rows.push_back(v);
    }
    return rows;
  }
};

TEST_F(PresentFrame, CopiesTheBackBufferToTheScreenFirst) {
  for (uint32_t i = 0; i < frame_bytes; ++i) back()[i] = static_cast<uint8_t>(i * 7 + i / 320);
  std::vector<uint8_t> drawn(back(), back() + frame_bytes);
  scene.band_row = 100;
  present_frame();
  EXPECT_EQ(std::vector<uint8_t>(screen(), screen() + frame_bytes), drawn);
}

struct BandCase {
  int16_t band_row;
  std::vector<std::pair<int, int>> rows;
};

TEST_F(PresentFrame, DrawsTheBandsAndTheirMirror) {
  const BandCase cases[] = {
      {100, {{65, 134}}},             // overlapping into one block of 70 rows
      {36, {{1, 64}, {135, 198}}},    // the animation's lowest
      {163, {{128, 191}, {8, 71}}},   // and highest
      {72, {{37, 100}, {99, 162}}},   // just overlapping
      {71, {{36, 99}, {100, 163}}},   // just touching
      {35, {{0, 63}, {136, 199}}},    // the ends of the range that fits
      {171, {{136, 199}, {0, 63}}},
  };
  for (const BandCase& c : cases) {
    std::memset(back(), 1, frame_bytes);
    scene.band_row = c.band_row;
    const auto before = snapshot();
    present_frame();
    std::vector<uint8_t> expected(200, background_colour);
    for (auto [first, last] : c.rows)
      for (int y = first; y <= last; ++y) expected[y] = band_colour;
    EXPECT_EQ(row_colours(), expected) << "band_row " << c.band_row;
    EXPECT_EQ(stray_writes(before), 0u);
  }
}

TEST_F(PresentFrame, RowsZeroAnd199AreNeverBandsWithinTheAnimationsRange) {
  for (int16_t r = 36; r <= 163; ++r) {
    scene.band_row = r;
    present_frame();
    const auto rows = row_colours();
    EXPECT_EQ(rows[0], background_colour) << r;
    EXPECT_EQ(rows[199], background_colour) << r;
  }
}

// A band_row outside 35..171 is held at the nearer end, so that both bands
// stay inside the back buffer.
TEST_F(PresentFrame, HoldsABandRowOutsideTheRangeAtItsEnd) {
  const int16_t rows[] = {34, 0, -1, -32768, 172, 500, 32767};
  for (int16_t r : rows) {
    const auto before = snapshot();
    scene.band_row = r;
    present_frame();
    EXPECT_EQ(stray_writes(before), 0u) << r;
    const auto got = row_colours();
    scene.band_row = r < 35 ? 35 : 171;
    present_frame();
    EXPECT_EQ(row_colours(), got) << r;
  }
}

}  // namespace
