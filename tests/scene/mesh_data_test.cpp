// The committed tables are what the generator writes, they follow their rules
// within one unit, and they hold the rows and numbers the torus is known by.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "scene/mesh.h"
#include "scene/sine_table.h"
#include "tools/mesh_tables/mesh_rules.h"
#include "tools/mesh_tables/table_source.h"

namespace {

// Binary mode keeps line endings as they are on disk, so the comparison is byte for byte. A file
// that cannot be opened reads as an empty string, with no error of its own.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Compares whole source texts, so a change to the generator's layout or wording fails here even
// when no number has changed. The test below checks the compiled values instead.
TEST(CommittedTables, AreWhatTheGeneratorWrites) {
  // Regenerate with the build target mesh_tables_update.
  EXPECT_EQ(read_file(DEMO_SOURCE_DIR "/data/sine_table.cpp"), mesh::sine_table_source());
  EXPECT_EQ(read_file(DEMO_SOURCE_DIR "/data/object_vertices.cpp"), mesh::object_vertices_source());
}

TEST(CommittedTables, MatchTheGeneratorsValues) {
  const auto sines = mesh::stored_sine_table();
  for (int k = 0; k < mesh::sine_entries; ++k) EXPECT_EQ(sine_table[k], sines[k]) << "entry " << k;
  const auto vertices = mesh::stored_object_vertices();
  for (int i = 0; i < mesh::vertex_count; ++i) {
    EXPECT_EQ(object_vertices[i], (Vertex{vertices[i].x, vertices[i].y, vertices[i].z})) << "vertex " << i;
  }
}

// Entries are half a degree apart: entry 180 is 90 degrees and holds the peak of 255. The
// tolerance is a full unit, not the half that rounding needs, because a few entries depart from
// the rounded value.
TEST(SineTable, IsTheRoundedSineWithinOneUnit) {
  for (int k = 0; k < sine_table_entries; ++k) {
    EXPECT_LE(std::fabs(sine_table[k] - mesh::sine_exact(k)), 1.0) << "entry " << k;
    EXPECT_LE(std::abs(sine_table[k]), 255);
  }
  EXPECT_EQ(sine_table[0], 0);
  EXPECT_EQ(sine_table[360], 0);
  EXPECT_EQ(sine_table[180], 255);
  EXPECT_EQ(sine_table[540], -255);
}

TEST(SineTable, HalvesRoundAwayFromZeroAndOnlyTheOverridesLeaveTheRule) {
  // Entry 60 is 30 degrees, where 255 * 0.5 = 127.5 goes up to 128. Entry 420 is 210 degrees,
  // where -127.5 goes down to -128.
  EXPECT_EQ(sine_table[60], 128);
  EXPECT_EQ(sine_table[300], 128);
  EXPECT_EQ(sine_table[420], -128);
  EXPECT_EQ(sine_table[660], -128);

  // Collecting the differing indices pins both which entries depart and that no others do. Entry
  // 96 is 48 degrees: 255 times its sine is about 189.502, which rounds to 190, but the table
  // holds 189.
  const auto rule = mesh::sine_rule();
  std::set<int> differing;
  for (int k = 0; k < sine_table_entries; ++k)
    if (sine_table[k] != rule[k]) differing.insert(k);
  EXPECT_EQ(differing, (std::set<int>{96, 344, 714}));
  EXPECT_EQ(sine_table[96], 189);
  EXPECT_EQ(sine_table[344], 36);
  EXPECT_EQ(sine_table[714], -14);
}

TEST(SineTable, DegreeLookups) {
  struct Case {
    int16_t degrees, sine, cosine;
  };
  // cos(theta) is entry 2 theta + 180, wrapping past 720.
  const Case cases[] = {{0, 0, 255}, {90, 255, 0}, {180, 0, -255}, {270, -255, 0},
                        {175, 22, -254}, {357, -14, 255}, {356, -18, 254}, {359, sine_table[718], sine_table[178]}};
  // At 357 degrees the sine reads entry 714, one of the overrides, hence -14 where rounding gives
  // -13. Its cosine index is 714 + 180 = 894, which wraps to 174.
  for (const Case& c : cases) {
    EXPECT_EQ(sin_deg(c.degrees), c.sine) << c.degrees;
    EXPECT_EQ(cos_deg(c.degrees), c.cosine) << c.degrees;
  }
}

TEST(SineTable, LookupsOutsideTheTableWrapInsteadOfReadingPastIt) {
  EXPECT_EQ(sine_entry(720), sine_table[0]);
  EXPECT_EQ(sine_entry(-1), sine_table[719]);
  // The remainder in C++ takes the sign of the dividend: -32768 % 720 is -368, and adding 720
  // gives entry 352.
  EXPECT_EQ(sine_entry(-32768), sine_table[(-32768 % 720) + 720]);
  EXPECT_EQ(sin_deg(360), sin_deg(0));
  EXPECT_EQ(cos_deg(360), cos_deg(0));
  EXPECT_EQ(sin_deg(-90), sin_deg(270));
  EXPECT_EQ(cos_deg(-359), cos_deg(1));
}

TEST(ObjectVertices, HoldTheFirstRingsPointByPoint) {
  const Vertex rows[4][8] = {
      {{111, -99, 0}, {102, -91, 29}, {81, -71, 41}, {60, -50, 29}, {51, -42, 0}, {60, -50, -29}, {81, -71, -41},
       {102, -91, -29}},
      {{106, 127, 0}, {98, 118, 29}, {78, 97, 41}, {57, 76, 29}, {49, 67, 0}, {57, 76, -29}, {78, 97, -41},
       {98, 118, -29}},
      {{-120, 122, 0}, {-111, 114, 29}, {-90, 94, 41}, {-69, 73, 29}, {-60, 65, 0}, {-69, 73, -29}, {-90, 94, -41},
       {-111, 114, -29}},
      {{-115, -104, 0}, {-107, -95, 29}, {-87, -74, 41}, {-67, -53, 29}, {-58, -44, 0}, {-67, -53, -29},
       {-87, -74, -41}, {-107, -95, -29}}};
  // With eight points to a ring, a step of 32 vertices is four rings. The rows are therefore rings
  // 0, 4, 8 and 12, a quarter turn apart.
  for (int t = 0; t < 4; ++t)
    for (int p = 0; p < 8; ++p) EXPECT_EQ(object_vertices[32 * t + p], rows[t][p]) << "ring " << 4 * t << " point " << p;
}

TEST(ObjectVertices, FollowTheRuleWithinOneUnitAndStayInTheirRanges) {
  const auto rule = mesh::vertex_rule();
  std::set<int> differing;
  // Starting from 0 is sound only because the expected extremes lie on both sides of zero.
  int16_t min_x = 0, max_x = 0, min_y = 0, max_y = 0;
  for (int i = 0; i < vertex_count; ++i) {
    const Vertex& v = object_vertices[i];
    double x, y, z;
    mesh::vertex_exact(i, &x, &y, &z);
    EXPECT_LE(std::fabs(v.x - x), 1.0) << i;
    EXPECT_LE(std::fabs(v.y - y), 1.0) << i;
    EXPECT_LE(std::fabs(v.z - z), 1.0) << i;
    if (!(v == Vertex{rule[i].x, rule[i].y, rule[i].z})) differing.insert(i);
    // The place round the tube alone decides z, whatever the ring: 41 at the top, and 41 times the
    // sine of 45 degrees, about 29, on either side of it.
    const int p = i % ring_points;
    const int16_t expected_z[8] = {0, 29, 41, 29, 0, -29, -41, -29};
    EXPECT_EQ(v.z, expected_z[p]) << i;
    min_x = std::min(min_x, v.x);
    max_x = std::max(max_x, v.x);
    min_y = std::min(min_y, v.y);
    max_y = std::max(max_y, v.y);
  }
  // Both exceptions are on ring 8, at points 3 and 5, which mirror each other in z.
  EXPECT_EQ(differing, (std::set<int>{67, 69}));
  EXPECT_EQ(min_x, -164);
  EXPECT_EQ(max_x, 155);
  EXPECT_EQ(min_y, -148);
  EXPECT_EQ(max_y, 171);
}

// Each vertex v owns the quad towards the next ring and the next point, split into faces 2v and 2v
// + 1 along the diagonal from v. The literal faces cover the seams: face 14 starts at point 7,
// whose next point is 0, and face 255 on ring 15, whose next ring is 0.
TEST(Faces, FollowTheQuadRule) {
  EXPECT_EQ(faces[0], (Face{0, 9, 1}));
  EXPECT_EQ(faces[1], (Face{0, 8, 9}));
  EXPECT_EQ(faces[14], (Face{7, 8, 0}));
  EXPECT_EQ(faces[255], (Face{127, 7, 0}));
  for (uint16_t r = 0; r < ring_count; ++r) {
    for (uint16_t p = 0; p < ring_points; ++p) {
      const uint16_t v = static_cast<uint16_t>(8 * r + p);
      const uint16_t r1 = static_cast<uint16_t>((r + 1) % 16), p1 = static_cast<uint16_t>((p + 1) % 8);
      EXPECT_EQ(faces[2 * v], (Face{v, static_cast<uint16_t>(8 * r1 + p1), static_cast<uint16_t>(8 * r + p1)}));
      EXPECT_EQ(faces[2 * v + 1], (Face{v, static_cast<uint16_t>(8 * r1 + p), static_cast<uint16_t>(8 * r1 + p1)}));
    }
  }
}

// (second - first) x (third - first) points away from the tube's centre line.
TEST(Faces, TurnTheirNormalOutOfTheTorus) {
  for (uint16_t f = 0; f < face_count; ++f) {
    const Vertex& a = object_vertices[faces[f].first];
    const Vertex& b = object_vertices[faces[f].second];
    const Vertex& c = object_vertices[faces[f].third];
    const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    // The cross product depends on corner order: exchanging two corners of a face flips its sign
    // and fails the check below.
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    const double gx = (a.x + b.x + c.x) / 3.0, gy = (a.y + b.y + c.y) / 3.0, gz = (a.z + b.z + c.z) / 3.0;
    // The nearest point of the tube's centre circle.
    const double theta = std::atan2(gy - 11.52, gx + 4.59);
    const double tx = -4.59 + 118.59 * std::cos(theta), ty = 11.52 + 118.59 * std::sin(theta);
    // The centre circle lies in the plane z = 0, so gz is already the whole z difference. A
    // positive dot product means that the normal leans away from the tube's centre.
    const double outward = nx * (gx - tx) + ny * (gy - ty) + nz * gz;
    EXPECT_GT(outward, 0.0) << "face " << f;
  }
}

TEST(FaceColours, RunElevenToFortyTwoInPairsFourTimes) {
  for (uint16_t f = 0; f < face_count; ++f) {
    // Two faces make a quad and eight quads a ring, so both halves of a quad share a colour and
    // the run restarts every four rings. Face 63 is ring 3, point 7: 11 + 24 + 7 = 42. Face 64 is
    // back at 11.
    const int r = (f / 2) / 8, p = (f / 2) % 8;
    EXPECT_EQ(face_colours[f], 11 + ((f % 64) >> 1)) << f;
    EXPECT_EQ(face_colours[f], 11 + 8 * (r % 4) + p) << f;
  }
  EXPECT_EQ(face_colours[0], 11);
  EXPECT_EQ(face_colours[1], 11);
  EXPECT_EQ(face_colours[2], 12);
  EXPECT_EQ(face_colours[63], 42);
  EXPECT_EQ(face_colours[255], 42);
}

}  // namespace
