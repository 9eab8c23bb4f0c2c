// fill_triangle on the emulated PC's back buffer: one triangle traced row by
// row, flat tops and bottoms, slivers and points, the closed form over many triangles, clipping and the early
// end, and corners far outside the screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>
#include <utility>

#include "scene/rasterizer.h"
#include "tests/scene/scene_test_support.h"

namespace {

struct Corner {
  int16_t x, y;
};

using Spans = std::map<int, std::pair<int, int>>;  // row -> first, last column

constexpr uint8_t colour = 33;

// The closed form of the filled rows, exact in 64 bits, clipped to the screen.
Spans closed_form(Corner a, Corner b, Corner c) {
  Corner s[3] = {a, b, c};
  auto order = [&](int i, int j) {
    if (s[i].y > s[j].y) std::swap(s[i], s[j]);
  };
  order(0, 1);
  order(0, 2);
  order(1, 2);
  const int64_t x0 = s[0].x, y0 = s[0].y, x1 = s[1].x, y1 = s[1].y, x2 = s[2].x, y2 = s[2].y;
  auto walk = [](int64_t from, int64_t to, int64_t steps, int64_t n) {
    const int64_t d = to - from;
    const int64_t moved = steps * std::llabs(d) / n;
    return d < 0 ? from - moved : from + moved;
  };
  Spans spans;
  for (int64_t j = 0; j <= y2 - y0; ++j) {
    const int64_t row = y0 + j;
    if (row > 199) break;
    if (row < 0) continue;
    const int64_t edge_b = walk(x0, x2, j + 1, y2 - y0 + 1);
    const int64_t edge_a = row <= y1 ? walk(x0, x1, j + 1, y1 - y0 + 1) : walk(x1, x2, row - y1, y2 - y1 + 1);
    int64_t left = std::min(edge_a, edge_b), right = std::max(edge_a, edge_b);
    if (right < 0 || left > 319) continue;
    left = std::max<int64_t>(left, 0);
    right = std::min<int64_t>(right, 319);
    spans[static_cast<int>(row)] = {static_cast<int>(left), static_cast<int>(right)};
  }
  return spans;
}

class FillTriangle : public scene_test::SceneMachineTest {
 protected:
  void fill(Corner a, Corner b, Corner c) {
    scene.tri_points = {TrianglePoint{a.y, a.x}, TrianglePoint{b.y, b.x}, TrianglePoint{c.y, c.x}};
    scene.fill_colour = colour;
    fill_triangle();
  }

  void clear() { std::memset(back(), 0, frame_bytes); }

  // Every row of the back buffer holds one run of the colour or none.
  Spans drawn() {
    Spans spans;
    for (int y = 0; y < 200; ++y) {
      int first = -1, last = -1;
      for (int x = 0; x < 320; ++x) {
        const uint8_t v = pixel(x, y);
        if (v == 0) continue;
        EXPECT_EQ(v, colour);
        if (first < 0) first = x;
        EXPECT_TRUE(last < 0 || last == x - 1) << "gap in row " << y;
        last = x;
      }
      if (first >= 0) spans[y] = {first, last};
    }
    return spans;
  }
};

TEST_F(FillTriangle, OneTriangleRowByRow) {
  fill({100, 0}, {110, 2}, {90, 4});
  const Spans expected = {{0, {98, 103}}, {1, {96, 106}}, {2, {94, 110}}, {3, {92, 104}}, {4, {90, 97}}};
  EXPECT_EQ(drawn(), expected);
  EXPECT_EQ(scene.second_half, 0);
}

struct ShapeCase {
  const char* what;
  Corner a, b, c;
  Spans expected;
};

Spans rows_between(int first_row, int last_row, int (*left)(int), int (*right)(int)) {
  Spans spans;
  for (int y = first_row; y <= last_row; ++y) spans[y] = {left(y), right(y)};
  return spans;
}

TEST_F(FillTriangle, Shapes) {
  const ShapeCase cases[] = {
      // The first corner's column 5 is not filled: the edges step before the row.
      {"all on one row", {5, 5}, {100, 5}, {50, 5}, {{5, {50, 100}}}},
      {"one point", {7, 9}, {7, 9}, {7, 9}, {{9, {7, 7}}}},
      {"flat top", {10, 10}, {20, 10}, {10, 20},
       // Row 10 and 11 span 10..20, row 12 10..19, ... row 20 10..11.
       [] {
         Spans s = {{10, {10, 20}}};
         for (int y = 11; y <= 20; ++y) s[y] = {10, 20 - (y - 10) * 10 / 11};
         return s;
       }()},
      {"flat bottom", {10, 10}, {10, 20}, {20, 20},
       rows_between(10, 20, [](int) { return 10; }, [](int y) { return 10 + (y - 10); })},
  };
  for (const ShapeCase& c : cases) {
    clear();
    fill(c.a, c.b, c.c);
    EXPECT_EQ(drawn(), c.expected) << c.what;
    EXPECT_EQ(drawn(), closed_form(c.a, c.b, c.c)) << c.what;
    EXPECT_EQ(scene.second_half, 0) << c.what;
  }
  // A flat top over a vertical left edge.
  clear();
  fill({10, 10}, {20, 10}, {10, 20});
  const Spans flat_top = drawn();
  EXPECT_EQ(flat_top.at(11), std::make_pair(10, 20));
  EXPECT_EQ(flat_top.at(12), std::make_pair(10, 19));
  EXPECT_EQ(flat_top.at(20), std::make_pair(10, 11));
}

TEST_F(FillTriangle, LeavesTheSlotsSortedByYWithTiesUnexchanged) {
  fill({30, 40}, {10, 5}, {20, 5});
  // Compare-exchange 0/1 swaps, 0/2 leaves the tie, 1/2 swaps.
  EXPECT_EQ(scene.tri_points[0], (TrianglePoint{5, 10}));
  EXPECT_EQ(scene.tri_points[1], (TrianglePoint{5, 20}));
  EXPECT_EQ(scene.tri_points[2], (TrianglePoint{40, 30}));
}

TEST_F(FillTriangle, TheOrderOfTwoCornersOnOneRowDecidesTheShortEdge) {
  fill({10, 10}, {20, 10}, {15, 20});
  const Spans first = drawn();
  clear();
  fill({20, 10}, {10, 10}, {15, 20});
  const Spans second = drawn();
  EXPECT_EQ(first.at(20), std::make_pair(15, 16));
  EXPECT_EQ(second.at(20), std::make_pair(14, 15));
}

TEST_F(FillTriangle, MatchesTheClosedFormForManyTriangles) {
  std::mt19937 random(77);
  auto coordinate = [&](int lo, int hi) { return static_cast<int16_t>(lo + static_cast<int>(random() % (hi - lo + 1))); };
  for (int round = 0; round < 600; ++round) {
    // Mostly on screen, some across every border, some tiny.
    const bool small = round % 4 == 0;
    Corner corners[3];
    const int16_t cx = coordinate(-80, 400), cy = coordinate(-60, 260);
    for (Corner& c : corners) {
      c = small ? Corner{static_cast<int16_t>(cx + coordinate(-3, 3)), static_cast<int16_t>(cy + coordinate(-3, 3))}
                : Corner{coordinate(-100, 420), coordinate(-80, 280)};
    }
    clear();
    fill(corners[0], corners[1], corners[2]);
    ASSERT_EQ(drawn(), closed_form(corners[0], corners[1], corners[2]))
        << "round " << round << ": (" << corners[0].x << "," << corners[0].y << ") (" << corners[1].x << ","
        << corners[1].y << ") (" << corners[2].x << "," << corners[2].y << ")";
    ASSERT_EQ(scene.second_half, 0);
  }
}

TEST_F(FillTriangle, ClipsSpansAndDropsThoseOffTheSides) {
  // Off the left, off the right, and across both sides at once.
  fill({-50, 10}, {-5, 30}, {-20, 50});
  EXPECT_TRUE(drawn().empty());
  fill({330, 10}, {400, 30}, {320, 50});
  EXPECT_TRUE(drawn().empty());
  fill({-100, 60}, {500, 60}, {160, 70});
  const Spans spans = drawn();
  EXPECT_EQ(spans.at(60), std::make_pair(0, 319));
  EXPECT_EQ(spans, closed_form({-100, 60}, {500, 60}, {160, 70}));
}

TEST_F(FillTriangle, RowsAboveTheScreenAreWalkedButNotDrawn) {
  fill({0, -10}, {100, 5}, {40, 12});
  const Spans spans = drawn();
  EXPECT_EQ(spans.begin()->first, 0);
  EXPECT_EQ(spans, closed_form({0, -10}, {100, 5}, {40, 12}));
}

TEST_F(FillTriangle, EndsAtRow200AndClearsSecondHalf) {
  const auto before = snapshot();
  const Corner cases[][3] = {
      {{100, 190}, {140, 195}, {60, 260}},  // ends in the lower part
      {{100, 190}, {140, 230}, {60, 260}},  // ends in the upper part
      {{100, 200}, {140, 230}, {60, 260}},  // starts below the screen
  };
  for (const auto& c : cases) {
    clear();
    fill(c[0], c[1], c[2]);
    EXPECT_EQ(scene.second_half, 0);
    const Spans spans = drawn();
    EXPECT_EQ(spans, closed_form(c[0], c[1], c[2]));
    if (!spans.empty()) {
      EXPECT_EQ(spans.rbegin()->first, 199);
    }
  }
  EXPECT_EQ(stray_writes(before), 0u);
}

// Corners whose differences do not fit 16 bits. The edges are
// walked exactly, so the triangle is the one its corners describe and no byte
// outside the back buffer is written.
TEST_F(FillTriangle, CornersFarOutsideTheScreenStayInsideTheBuffer) {
  const auto before = snapshot();
  const Corner cases[][3] = {
      {{-32768, -32768}, {32767, 32767}, {-32768, 32767}},
      {{32767, -32768}, {-32768, 100}, {160, 32767}},
      {{-32768, 50}, {32767, 50}, {0, 150}},
      {{160, -32768}, {161, -32768}, {160, 32767}},
      {{-32768, -32768}, {-32768, -32768}, {32767, 32767}},
      {{0, 32767}, {319, 32767}, {160, 32767}},
  };
  for (const auto& c : cases) {
    clear();
    fill(c[0], c[1], c[2]);
    EXPECT_EQ(drawn(), closed_form(c[0], c[1], c[2]));
    EXPECT_EQ(scene.second_half, 0);
  }
  EXPECT_EQ(stray_writes(before), 0u);
}

TEST_F(FillTriangle, WritesOnlyItsOwnSpans) {
  std::memset(back(), 5, frame_bytes);
  fill({100, 0}, {110, 2}, {90, 4});
  int coloured = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      const uint8_t v = pixel(x, y);
      EXPECT_TRUE(v == 5 || v == colour);
      coloured += v == colour;
    }
  EXPECT_EQ(coloured, 6 + 11 + 17 + 13 + 8);
}

}  // namespace
