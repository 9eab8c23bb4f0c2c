// fx_mul and rotate_vertices: rounding, the first frame's matrix and vertex, the
// model at rest and the 16-bit wrap of the sums.
#include <gtest/gtest.h>

#include "scene/fixed_point.h"
#include "scene/mesh.h"
#include "scene/projection.h"
#include "scene/rotation.h"
#include "scene/scene_state.h"
#include "tests/scene/scene_test_support.h"

namespace {

using scene_test::reset_scene;

TEST(FxMul, RoundsTowardsMinusInfinityAndKeepsBits8To23) {
  struct Case {
    int16_t p, q, product;
  };
  const Case cases[] = {
      {-1, 1, -1},          {1, -1, -1},        {-255, 255, -255}, {255, 255, 254}, {1, 1, 0},
      {256, 256, 256},      {-256, 256, -256},  {0, -32768, 0},    {128, 3, 1},     {-128, 3, -2},
      {-32768, -32768, 0},  // 2^30: bits 8 to 23 are all clear
      {32767, 32767, -256},  // 0x3FFF0001 >> 8 = 0x3FFF00, whose low 16 bits are 0xFF00
      {-32768, 32767, 128},  // -0x3FFF8000 >> 8 = -0x3FFF80 = ...0xC00080 -> 0x0080
  };
  for (const Case& c : cases) EXPECT_EQ(fx_mul(c.p, c.q), c.product) << c.p << " * " << c.q;
}

TEST(RotateVertices, FirstFrameMatrixAndVertex) {
  reset_scene();
  // project_vertex reads the distance from the shared scene, so it must be set before the screen
  // points are checked. Vertex 0 lands at column 160 + (-107 * 64) / (235 + 4) = 160 - 28 = 132.
  scene.distance = 235;
  rotate_vertices(175, 357, 356, vertex_count, object_vertices.data(), rotated_vertices.data());
  EXPECT_EQ(scene.sin_a, 22);
  EXPECT_EQ(scene.sin_b, -14);
  EXPECT_EQ(scene.sin_c, -18);
  EXPECT_EQ(scene.cos_a, -254);
  EXPECT_EQ(scene.cos_b, 255);
  EXPECT_EQ(scene.cos_c, 254);
  const int16_t products[12] = {scene.ca_cc,    scene.sa_cc, scene.ca_cc_sb, scene.sa_cc_sb,
                                scene.sa_cb,    scene.ca_cb, scene.ca_sc,    scene.ca_sc_sb,
                                scene.sa_sc,    scene.sa_sc_sb, scene.cb_sc, scene.cb_cc};
  // Each product is rounded down: ca_cc is -254 * 254 / 256, about -252.02, so -253. The threefold
  // products agree with multiplying that rounded result again: -253 * -14 / 256 gives 13.
  const int16_t expected[12] = {-253, 21, 13, -2, 21, -254, 17, -1, -2, 0, -18, 253};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(products[i], expected[i]) << "product " << i;

  struct Case {
    uint16_t index;
    Vertex model, rotated;
    ScreenPoint screen;
  };
  const Case cases[] = {{0, {111, -99, 0}, {-107, -94, -4}, {132, 75}},
                        {2, {81, -71, 41}, {-73, -72, -44}, {144, 84}},
                        {100, {-58, -44, 0}, {64, -47, 7}, {177, 87}}};
  for (const Case& c : cases) {
    EXPECT_EQ(object_vertices[c.index], c.model);
    EXPECT_EQ(rotated_vertices[c.index], c.rotated) << "vertex " << c.index;
    ScreenPoint point;
    project_vertex(rotated_vertices[c.index], point);
    EXPECT_EQ(point, c.screen) << "vertex " << c.index;
  }
}

// Zero angles are not the identity, because the table's peak is 255, not 256: the cosine product
// is 254. Thus 111 becomes 110, while -99 * 254 / 256, about -98.2, rounds down to -99 again.
TEST(RotateVertices, AtRestTheTruncationsShrinkTheModelSlightly) {
  reset_scene();
  Vertex out[2];
  rotate_vertices(0, 0, 0, 2, object_vertices.data(), out);
  EXPECT_EQ(out[0], (Vertex{110, -99, 0}));
  EXPECT_EQ(out[1], (Vertex{101, -91, 28}));
}

TEST(RotateVertices, TouchesOnlyCountEntries) {
  reset_scene();
  Vertex source[3] = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}};
  Vertex out[3] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
  rotate_vertices(30, 60, 90, 2, source, out);
  // The third source vertex is valid input, so only the count of 2 keeps this marker value in
  // place.
  EXPECT_EQ(out[2], (Vertex{1, 1, 1}));
  EXPECT_FALSE(out[1] == (Vertex{1, 1, 1}));
}

TEST(RotateVertices, DifferencesAndSumsWrapIn16Bits) {
  reset_scene();
  // Set after reset_scene, which would put the initial centre back. The centre is subtracted
  // before the turn and added after it, so both steps can overflow.
  scene.rotation_centre = {20000, 0, 0};
  const Vertex source[1] = {{-20000, 0, 0}};
  Vertex out[1];
  rotate_vertices(0, 0, 0, 1, source, out);
  // dx = -40000 wraps to 25536; fx_mul(25536, cos 0 * cos 0 = 254) = 25336;
  // 25336 + 20000 = 45336 wraps to -20200.
  EXPECT_EQ(out[0], (Vertex{-20200, 0, 0}));
}

}  // namespace
