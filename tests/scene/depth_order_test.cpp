// build_depth_keys and sort_keys: 16-bit sums, the order of equal keys, and
// the sort against a version of itself that keeps its scans in locals.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "scene/depth_order.h"
#include "scene/scene_state.h"
#include "tests/scene/scene_test_support.h"
#include "tests/support/case_names.h"

namespace {

using scene_test::reset_scene;

// Tests build_depth_keys, which fills the global depth_keys with one depth sum per face, and
// sort_keys, which sorts a range of them in place by rising depth. Tests load keys, sort between
// two inclusive positions and read the order back. The order of equal keys is part of the result:
// the sort is not stable, so another way of partitioning would change it. sort_level must be back
// at 0 after a sort, while sort_level_peak keeps the deepest level reached. The last test checks a
// whole computed frame.
void load_keys(const std::vector<DepthKey>& keys) {
  for (size_t i = 0; i < keys.size(); ++i) depth_keys[i] = keys[i];
}

std::vector<uint16_t> face_order(size_t count) {
  std::vector<uint16_t> order;
  for (size_t i = 0; i < count; ++i) order.push_back(depth_keys[i].face);
  return order;
}

struct SortCase {
  const char* what;
  std::vector<int16_t> depths;  // key i holds face i
  std::vector<uint16_t> faces_after;
};

// GoogleTest finds this by argument type and prints the case's description instead of its raw
// bytes.
void PrintTo(const SortCase& c, std::ostream* out) { *out << c.what; }

class SortKeys : public ::testing::TestWithParam<SortCase> {};

TEST_P(SortKeys, PutsTheFacesInThisOrder) {
  const SortCase& c = GetParam();
  reset_scene();
  std::vector<DepthKey> keys;
  for (size_t i = 0; i < c.depths.size(); ++i) keys.push_back({c.depths[i], static_cast<uint16_t>(i)});
  load_keys(keys);
  // The second position is the last key itself, not one past it.
  sort_keys(0, static_cast<int16_t>(keys.size() - 1));
  EXPECT_EQ(face_order(keys.size()), c.faces_after) << c.what;
}

// Equal keys are exchanged too, which fixes their order. Four equal keys first become 3, 2, 1, 0;
// then each half is sorted by itself and its pair exchanged, giving 2, 3, 0, 1.
INSTANTIATE_TEST_SUITE_P(EqualKeysAndSmallCases, SortKeys,
                         ::testing::Values(SortCase{"two equal", {5, 5}, {1, 0}},
                                           SortCase{"three equal", {5, 5, 5}, {2, 1, 0}},
                                           SortCase{"four equal", {5, 5, 5, 5}, {2, 3, 0, 1}},
                                           SortCase{"three distinct", {3, 1, 2}, {1, 2, 0}},
                                           SortCase{"already sorted", {1, 2, 3, 4}, {0, 1, 2, 3}},
                                           SortCase{"reversed", {4, 3, 2, 1}, {3, 2, 1, 0}}),
    [](const auto& i) { return test::case_name(i.param.what); });

// The same steps with the scan positions in locals: if the shared fields are
// kept and restored as they must be, both give the same order.
void reference_sort(std::vector<DepthKey>& keys, int lo, int hi) {
  int i = lo, j = hi;
  // Copied by value, because the exchanges below can move the middle key.
  const int16_t pivot = keys[(lo + hi) >> 1].depth;
  do {
    while (keys[i].depth < pivot) ++i;
    while (pivot < keys[j].depth) --j;
    // Equality counts: when both scans stop on the same key, i and j must still step past each
    // other, or the loop would never end.
    if (i <= j) {
      std::swap(keys[i], keys[j]);
      ++i;
      --j;
    }
  } while (i <= j);
  // i is needed after this call returns, so a sort that keeps its positions in shared fields must
  // restore them here.
  if (lo < j) reference_sort(keys, lo, j);
  if (i < hi) reference_sort(keys, i, hi);
}

TEST(SortKeysAgainstLocals, SameOrderForRandomKeysWithManyTies) {
  std::mt19937 random(1234);
  for (int round = 0; round < 300; ++round) {
    const int count = 2 + static_cast<int>(random() % 255);
    const int spread = 1 + static_cast<int>(random() % 40);
    // count is 2 to 256, so the divisor is at least 1 and the range ends at key 255 at the latest.
    const int lo = static_cast<int>(random() % (257 - count));
    std::vector<DepthKey> keys(face_count);
    // At most 40 different depths, on both sides of 0, give many ties; a spread of 1 makes all
    // keys equal.
    for (uint16_t f = 0; f < face_count; ++f)
      keys[f] = {static_cast<int16_t>(static_cast<int>(random() % spread) - spread / 2), f};
    reset_scene();
    load_keys(keys);
    sort_keys(static_cast<int16_t>(lo), static_cast<int16_t>(lo + count - 1));
    reference_sort(keys, lo, lo + count - 1);
    // Comparing all the keys also shows that those outside the sorted range have not moved.
    for (uint16_t k = 0; k < face_count; ++k) ASSERT_EQ(depth_keys[k], keys[k]) << "round " << round << " key " << k;
    for (int k = lo; k + 1 < lo + count; ++k) ASSERT_LE(depth_keys[k].depth, depth_keys[k + 1].depth);
    EXPECT_EQ(sort_level, 0);
  }
}

// Compared as unsigned numbers, the negative depths would come last, giving faces 2, 0, 1, 3.
TEST(SortKeys, ExtremeDepthsCompareSigned) {
  reset_scene();
  load_keys({{32767, 0}, {-32768, 1}, {0, 2}, {-1, 3}});
  sort_keys(0, 3);
  EXPECT_EQ(face_order(4), (std::vector<uint16_t>{1, 3, 2, 0}));
}

TEST(SortKeys, CallsOutsideTheKeysOrWithoutARangeChangeNothing) {
  reset_scene();
  // Depths fall as the position rises, so sorting any range of two or more keys would show.
  for (uint16_t f = 0; f < face_count; ++f) depth_keys[f] = {static_cast<int16_t>(-f), f};
  const auto before = depth_keys;
  sort_keys(-1, 10);
  // Key 255 is the last, so a range ending at 256 is refused whole rather than cut short.
  sort_keys(200, 256);
  sort_keys(10, 10);
  sort_keys(10, 3);
  EXPECT_EQ(depth_keys, before);
  EXPECT_EQ(sort_level_peak, 0);
}

TEST(SortKeys, GaugeCountsRecursionLevels) {
  reset_scene();
  // Two keys: one level. Equal keys split down the middle: a balanced tree.
  load_keys({{2, 0}, {1, 1}});
  sort_keys(0, 1);
  EXPECT_EQ(sort_level_peak, 1);
  sort_level_peak = 0;
  for (uint16_t f = 0; f < face_count; ++f) depth_keys[f] = {7, f};
  // 256 equal keys halve to 128, 64 and so on down to 2, which makes 8 levels.
  sort_keys(0, 255);
  EXPECT_EQ(sort_level, 0);
  EXPECT_GE(sort_level_peak, 8);
  EXPECT_LE(sort_level_peak, 9);
}

TEST(BuildDepthKeys, SumsTheThreeZInSixteenBits) {
  reset_scene();
  // With z equal to the vertex number, a face's depth is the sum of its corner numbers.
  for (uint16_t v = 0; v < vertex_count; ++v) rotated_vertices[v] = {0, 0, static_cast<int16_t>(v)};
  // Face 0 is (0, 9, 1), face 255 is (127, 7, 0).
  build_depth_keys();
  EXPECT_EQ(depth_keys[0], (DepthKey{10, 0}));
  EXPECT_EQ(depth_keys[255], (DepthKey{134, 255}));
  for (uint16_t f = 0; f < face_count; ++f) {
    EXPECT_EQ(depth_keys[f].face, f);
    EXPECT_EQ(depth_keys[f].depth, faces[f].first + faces[f].second + faces[f].third);
  }
  // 30000 + 30000 + 10000 = 70000 does not fit in 16 bits and wraps to 4464.
  rotated_vertices[0].z = 30000;
  rotated_vertices[9].z = 30000;
  rotated_vertices[1].z = 10000;
  build_depth_keys();
  EXPECT_EQ(depth_keys[0].depth, static_cast<int16_t>(70000 - 65536));
}

TEST(FrameOne, DepthsRunFromFace66ToFace189And101FacesAreVisible) {
  reset_scene();
  scene_test::compute_frame();
  EXPECT_EQ(depth_keys[0], (DepthKey{-159, 66}));
  EXPECT_EQ(depth_keys[255], (DepthKey{144, 189}));
  std::vector<bool> seen(face_count, false);
  int visible = 0;
  for (uint16_t k = 0; k < face_count; ++k) {
    if (k > 0) {
      EXPECT_LE(depth_keys[k - 1].depth, depth_keys[k].depth);
    }
    const uint16_t f = depth_keys[k].face;
    // With as many keys as faces and none repeated, each face appears exactly once.
    EXPECT_FALSE(seen[f]);
    seen[f] = true;
    const ScreenPoint a = screen_points[faces[f].first];
    const ScreenPoint b = screen_points[faces[f].second];
    const ScreenPoint c = screen_points[faces[f].third];
    // Negative means clockwise on the screen, where y grows downwards: (10, 10), (50, 10), (10,
    // 50) gives 0 * 0 - 40 * 40 = -1600. A face seen edge-on gives 0 and is not counted.
    const int32_t d = (c.x - a.x) * (b.y - a.y) - (b.x - a.x) * (c.y - a.y);
    if (d < 0) ++visible;
  }
  EXPECT_EQ(visible, 101);
}

}  // namespace
