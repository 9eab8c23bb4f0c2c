// draw_faces on the emulated PC: faces in key order, each over the ones
// before it, in its own colour; faces turned away or seen edge-on are skipped.
#include <gtest/gtest.h>

#include "scene/face_pass.h"
#include "tests/scene/scene_test_support.h"

namespace {

class DrawFaces : public scene_test::SceneMachineTest {
 protected:
  static constexpr uint16_t degenerate_face = 200;  // corners 100, 109, 101, all at (0, 0)

  void place(uint16_t vertex, int16_t x, int16_t y) { screen_points[vertex] = {x, y}; }

  // Every key names the degenerate face except the last ones, in this order.
  void order(std::initializer_list<uint16_t> last_faces) {
    for (DepthKey& key : depth_keys) key = {0, degenerate_face};
    uint16_t k = static_cast<uint16_t>(face_count - last_faces.size());
    for (uint16_t f : last_faces) depth_keys[k++] = {0, f};
  }

  int count(uint8_t colour) {
    int n = 0;
    for (uint32_t i = 0; i < frame_bytes; ++i) n += back()[i] == colour;
    return n;
  }

  void SetUp() override {
    // Face 0 (0, 9, 1), colour 11, and face 4 (2, 11, 3), colour 13: both
    // clockwise on the screen, overlapping.
    place(0, 10, 10);
    place(9, 50, 10);
    place(1, 10, 50);
    place(2, 20, 20);
    place(11, 60, 20);
    place(3, 20, 60);
    // Face 8 (4, 13, 5), colour 15: counter-clockwise.
    place(4, 200, 10);
    place(13, 200, 50);
    place(5, 240, 10);
    // Face 12 (6, 15, 7), colour 17: the corners on one line.
    place(6, 100, 100);
    place(15, 120, 120);
    place(7, 140, 140);
  }
};

TEST_F(DrawFaces, LaterKeysAreDrawnOverEarlierOnes) {
  ASSERT_EQ(face_colours[0], 11);
  ASSERT_EQ(face_colours[4], 13);
  order({4, 0});
  draw_faces();
  EXPECT_EQ(pixel(25, 25), 11);  // inside both
  EXPECT_EQ(pixel(50, 25), 13);  // only inside face 4
  EXPECT_EQ(pixel(12, 14), 11);  // only inside face 0

  std::memset(back(), 0, frame_bytes);
  order({0, 4});
  draw_faces();
  EXPECT_EQ(pixel(25, 25), 13);
  EXPECT_EQ(pixel(12, 14), 11);
}

TEST_F(DrawFaces, SkipsFacesTurnedAwayAndFacesSeenEdgeOn) {
  order({8, 12, 0});
  draw_faces();
  EXPECT_EQ(count(face_colours[8]), 0);
  EXPECT_EQ(count(face_colours[12]), 0);
  EXPECT_GT(count(11), 0);
  // The degenerate face's single point at (0, 0) is not drawn either.
  EXPECT_EQ(pixel(0, 0), 0);
  EXPECT_EQ(scene.second_half, 0);
}

TEST_F(DrawFaces, HandsTheCornersToTheRasterizerInFaceOrder) {
  order({0});
  draw_faces();
  // The last face drawn leaves its corners sorted by y in the slots: first
  // (10, 10), then the tie at y 10 unexchanged, then (10, 50).
  EXPECT_EQ(scene.fill_colour, 11);
  EXPECT_EQ(scene.tri_points[0], (TrianglePoint{10, 10}));
  EXPECT_EQ(scene.tri_points[1], (TrianglePoint{10, 50}));
  EXPECT_EQ(scene.tri_points[2], (TrianglePoint{50, 10}));
}

}  // namespace
