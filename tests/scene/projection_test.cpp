// project_vertex: truncation towards zero, and what happens where the
// division of the perspective could not be made.
#include <gtest/gtest.h>

#include "scene/projection.h"
#include "scene/scene_state.h"
#include "tests/scene/scene_test_support.h"
#include "tests/support/case_names.h"

namespace {

using scene_test::reset_scene;

struct ProjectionCase {
  const char* what;
  int16_t distance;
  Vertex vertex;
  ScreenPoint expected;
};

void PrintTo(const ProjectionCase& c, std::ostream* out) { *out << c.what; }

class ProjectVertex : public ::testing::TestWithParam<ProjectionCase> {};

TEST_P(ProjectVertex, GivesTheScreenPoint) {
  const ProjectionCase& c = GetParam();
  reset_scene();
  scene.distance = c.distance;
  ScreenPoint point{-1, -1};
  project_vertex(c.vertex, point);
  EXPECT_EQ(point, c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectVertex,
    ::testing::Values(
        ProjectionCase{"truncated towards zero", 235, {-1, -1, 135}, {160, 100}},
        ProjectionCase{"truncated towards zero, positive", 235, {1, 1, 135}, {160, 100}},
        ProjectionCase{"frame 1, vertex 0", 235, {-107, -94, -4}, {132, 75}},
        ProjectionCase{"negative screen y", 200, {0, -300, -10}, {160, 9}},
        ProjectionCase{"nearest the animation comes", 200, {10, 20, 166}, {178, 137}},
        // A divisor of zero or below is taken as 1: the vertex lies
        // just in front of the eye, on its own side of the centre.
        ProjectionCase{"divisor zero", 100, {5, -3, 100}, {480, -92}},
        ProjectionCase{"divisor negative", 100, {5, -3, 150}, {480, -92}},
        ProjectionCase{"divisor wraps negative in 16 bits", 32767, {5, -3, -1}, {480, -92}},
        // A quotient or a sum beyond 16 bits is held at the limit.
        ProjectionCase{"quotient beyond 16 bits", 1, {1000, -1000, 0}, {32767, -32768}},
        ProjectionCase{"sum with the centre beyond 16 bits", 1, {511, -514, 0}, {32767, -32768}},
        ProjectionCase{"largest quotient that fits with the centre", 1, {509, -513, 0}, {32736, -32732}}),
    [](const auto& i) { return test::case_name(i.param.what); });

TEST(ProjectVertices, FillsAllScreenPointsInOrder) {
  reset_scene();
  scene.distance = 300;
  for (uint16_t i = 0; i < vertex_count; ++i)
    rotated_vertices[i] = {static_cast<int16_t>(i - 64), static_cast<int16_t>(64 - i), static_cast<int16_t>(i)};
  project_vertices();
  for (uint16_t i = 0; i < vertex_count; ++i) {
    ScreenPoint expected;
    project_vertex(rotated_vertices[i], expected);
    EXPECT_EQ(screen_points[i], expected) << i;
  }
  EXPECT_EQ(screen_points[0], (ScreenPoint{static_cast<int16_t>(160 - 64 * 64 / 300), static_cast<int16_t>(100 + 64 * 64 / 300)}));
}

}  // namespace
