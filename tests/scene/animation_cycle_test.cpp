// The whole pipeline over the first frames and a whole 360-frame cycle on the
// emulated PC: every value in the range the scene keeps it in, no byte written outside the
// back buffer and the screen, only the scene's colours, and the period.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>

#include "tests/scene/scene_test_support.h"

namespace {

struct Range {
  int low = INT_MAX;
  int high = INT_MIN;
  void add(int v) {
    low = std::min(low, v);
    high = std::max(high, v);
  }
};

void expect_within(const Range& range, int low, int high, const char* what) {
  EXPECT_GE(range.low, low) << what;
  EXPECT_LE(range.high, high) << what;
}

class AnimationCycle : public scene_test::SceneMachineTest {};

TEST_F(AnimationCycle, StaysInItsRangesWritesOnlyItsBuffersAndRepeats) {
  constexpr int frames = 12 + 360 + 30;
  Range distance, band_row, rotated_x, rotated_y, rotated_z, divisor, screen_x, screen_y, depth;
  std::vector<size_t> picture_hash(frames + 1);
  std::vector<size_t> screen_hash(frames + 1);
  bool colours_ok = true;
  const auto before = snapshot();

  for (int frame = 1; frame <= frames; ++frame) {
    sort_level_peak = 0;
    draw_frame();
    EXPECT_LE(sort_level_peak, 27) << "frame " << frame;
    EXPECT_EQ(sort_level, 0);
    EXPECT_EQ(scene.second_half, 0);

    distance.add(scene.distance);
    band_row.add(scene.band_row);
    for (uint16_t v = 0; v < vertex_count; ++v) {
      const Vertex& r = rotated_vertices[v];
      rotated_x.add(r.x);
      rotated_y.add(r.y);
      rotated_z.add(r.z);
      divisor.add(scene.distance - r.z);
      screen_x.add(screen_points[v].x);
      screen_y.add(screen_points[v].y);
    }
    for (uint16_t k = 0; k < face_count; ++k) depth.add(depth_keys[k].depth);

    const std::string picture(reinterpret_cast<const char*>(back()), frame_bytes);
    for (unsigned char c : picture)
      if (!(c == background_colour || c == band_colour || (c >= 11 && c <= 42))) colours_ok = false;
    picture_hash[frame] = std::hash<std::string>{}(picture);
    screen_hash[frame] = std::hash<std::string>{}(std::string(reinterpret_cast<const char*>(screen()), frame_bytes));
    if (frame > 1) {
      EXPECT_EQ(screen_hash[frame], picture_hash[frame - 1]) << "frame " << frame;
    }
  }

  EXPECT_EQ(stray_writes(before), 0u);
  EXPECT_TRUE(colours_ok);

  // The animation reaches both ends of distance and band_row; the other
  // values stay within their bounds.
  EXPECT_EQ(distance.low, 200);
  EXPECT_EQ(distance.high, 327);
  EXPECT_EQ(band_row.low, 36);
  EXPECT_EQ(band_row.high, 163);
  expect_within(rotated_x, -178, 188, "rotated x");
  expect_within(rotated_y, -193, 169, "rotated y");
  expect_within(rotated_z, -178, 181, "rotated z");
  expect_within(divisor, 34, 502, "divisor");
  expect_within(screen_x, 50, 258, "screen x");
  expect_within(screen_y, -6, 181, "screen y");
  expect_within(depth, -517, 522, "depth");

  for (int frame = 12; frame + 360 <= frames; ++frame)
    EXPECT_EQ(picture_hash[frame], picture_hash[frame + 360]) << "frame " << frame;
  // Before frame 12 the bands are on their first, higher swing.
  EXPECT_NE(picture_hash[11], picture_hash[371]);
}

TEST_F(AnimationCycle, FrameOnePicture) {
  draw_frame();
  // band_row 117: bands over rows 82..145 and 54..117, one block of 54..145;
  // column 0 lies left of the torus.
  EXPECT_EQ(scene.band_row, 117);
  EXPECT_EQ(pixel(0, 53), background_colour);
  EXPECT_EQ(pixel(0, 54), band_colour);
  EXPECT_EQ(pixel(0, 145), band_colour);
  EXPECT_EQ(pixel(0, 146), background_colour);
  int face_pixels = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) face_pixels += pixel(x, y) >= 11 && pixel(x, y) <= 42;
  EXPECT_GT(face_pixels, 2000);
}

}  // namespace
