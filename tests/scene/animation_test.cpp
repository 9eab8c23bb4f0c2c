// advance_animation: the first frames' values, the ranges over the whole
// cycle, and the 360-frame period from frame 12 on.
#include <gtest/gtest.h>

#include "scene/animation.h"
#include "scene/scene_state.h"
#include "tests/scene/scene_test_support.h"

namespace {

using scene_test::reset_scene;

// Checks the starting values of SceneState and how advance_animation moves the global scene one
// frame per call. The advance tests call reset_scene first, because their expected numbers depend
// on the count of calls since the starting state. Both phases step up by 32 a frame, while the
// three angles fall by 5, 3 and 4. The two phases wrap differently, which gives the band a first
// swing that does not come back.
TEST(SceneState, InitialValues) {
  const SceneState s{};
  EXPECT_EQ(s.band_row, 100);
  EXPECT_EQ(s.band_phase, 0);
  EXPECT_EQ(s.view_x, 0);
  EXPECT_EQ(s.view_y, 0);
  EXPECT_EQ(s.distance, 500);
  EXPECT_EQ(s.angle_a, 180);
  EXPECT_EQ(s.angle_b, 360);
  EXPECT_EQ(s.angle_c, 360);
  EXPECT_EQ(s.distance_phase, 0);
  EXPECT_EQ(s.rotation_centre, (Vertex{4, -11, 0}));
  EXPECT_EQ(s.second_half, 0);
  EXPECT_EQ(s.ca_cc, 0);
  EXPECT_EQ(s.cb_cc, 0);
  EXPECT_EQ(s.sin_a, 0);
  EXPECT_EQ(s.cos_c, 0);
  EXPECT_EQ(s.sort_i, 0);
  EXPECT_EQ(s.sort_pivot, 0);
}

struct FrameValues {
  int frame;
  int16_t distance_phase, distance, angle_a, angle_b, angle_c, band_phase, band_row;
};

// Frames 22 and 23 lie on either side of a wrap: distance_phase goes 344 + 32 - 360 = 16, while
// band_phase goes 704 + 32 - 360 = 376.
TEST(AdvanceAnimation, FirstFramesValues) {
  const FrameValues expected[] = {{1, 32, 235, 175, 357, 356, 32, 117},
                                  {2, 64, 267, 170, 354, 352, 64, 133},
                                  {3, 96, 294, 165, 351, 348, 96, 147},
                                  {22, 344, 218, 70, 294, 272, 704, 91},
                                  {23, 16, 217, 65, 291, 268, 376, 91}};
  reset_scene();
  int frame = 0;
  // One run serves all rows, since frame carries over; the rows must therefore stand in rising
  // frame order.
  for (const FrameValues& e : expected) {
    while (frame < e.frame) {
      advance_animation();
      ++frame;
    }
    EXPECT_EQ(scene.distance_phase, e.distance_phase) << "frame " << frame;
    EXPECT_EQ(scene.distance, e.distance) << "frame " << frame;
    EXPECT_EQ(scene.angle_a, e.angle_a) << "frame " << frame;
    EXPECT_EQ(scene.angle_b, e.angle_b) << "frame " << frame;
    EXPECT_EQ(scene.angle_c, e.angle_c) << "frame " << frame;
    EXPECT_EQ(scene.band_phase, e.band_phase) << "frame " << frame;
    EXPECT_EQ(scene.band_row, e.band_row) << "frame " << frame;
  }
}

TEST(AdvanceAnimation, BandPhaseRunsOnceThroughTheTableThenStaysInItsNegativeHalf) {
  reset_scene();
  for (int frame = 1; frame <= 400; ++frame) {
    advance_animation();
    // 22 * 32 = 704 is the last step below 720. From then on a wrap takes off only 360, so the
    // phase never returns to the first half.
    if (frame <= 22) {
      EXPECT_EQ(scene.band_phase, 32 * frame);
    } else {
      EXPECT_GE(scene.band_phase, 360) << frame;
      EXPECT_LE(scene.band_phase, 719) << frame;
    }
    if (frame <= 11) {
      EXPECT_GE(scene.band_row, 100) << frame;
    } else {
      EXPECT_LE(scene.band_row, 100) << frame;
    }
  }
}

// The phases repeat after 45 frames (45 * 32 = 4 * 360) and the angles after 72, 120 and 90; the
// least common multiple is 360.
TEST(AdvanceAnimation, ValuesStayInTheirRangesAndRepeatEvery360FramesFromFrame12) {
  reset_scene();
  std::vector<SceneState> history(1);  // index = frame
  int16_t min_distance = INT16_MAX, max_distance = INT16_MIN, min_band = INT16_MAX, max_band = INT16_MIN;
  for (int frame = 1; frame <= 12 + 2 * 360; ++frame) {
    advance_animation();
    history.push_back(scene);
    min_distance = std::min(min_distance, scene.distance);
    max_distance = std::max(max_distance, scene.distance);
    min_band = std::min(min_band, scene.band_row);
    max_band = std::max(max_band, scene.band_row);
    // angle_b and angle_c start at 360, outside this range, so it holds only after the first call.
    for (int16_t angle : {scene.angle_a, scene.angle_b, scene.angle_c}) {
      EXPECT_GE(angle, 0);
      EXPECT_LE(angle, 359);
    }
    EXPECT_GE(scene.distance_phase, 0);
    EXPECT_LE(scene.distance_phase, 359);
  }
  EXPECT_EQ(min_distance, 200);
  EXPECT_EQ(max_distance, 327);
  EXPECT_EQ(min_band, 36);
  EXPECT_EQ(max_band, 163);
  for (int frame = 12; frame + 360 < static_cast<int>(history.size()); ++frame)
    EXPECT_EQ(history[frame], history[frame + 360]) << "frame " << frame;
  // Before frame 12 the bands are still on their first swing.
  EXPECT_NE(history[11].band_row, history[371].band_row);
}

}  // namespace
