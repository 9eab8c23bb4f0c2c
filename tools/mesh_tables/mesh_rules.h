// The rules that define the scene's sine table and the torus's vertices, and
// the few entries the program stores one unit away from the rounded rule.
#pragma once

#include <array>
#include <cstdint>

namespace mesh {

constexpr int sine_entries = 720;  // one turn in half-degree steps
constexpr int sine_amplitude = 255;
constexpr int ring_count = 16;
constexpr int ring_points = 8;
constexpr int vertex_count = ring_count * ring_points;

struct Point3 {
  int16_t x, y, z;
};

// A stored entry that differs from the rounded rule by one unit.
struct SineOverride {
  int index;
  int16_t value;
};
struct VertexOverride {
  int index;
  Point3 value;
};

// Entries 96, 344 and 714 are stored one unit off the rounded value: the
// animation's known figures (frame 3's distance 294, frame 22's 218, frame
// 1's sin_b of -14) depend on exactly these entries.
constexpr std::array<SineOverride, 3> sine_overrides = {{{96, 189}, {344, 36}, {714, -14}}};

// Ring 8's points 3 and 5 have y = 73 where the rule gives 73.52, as the
// torus's committed ring 8 has them.
constexpr std::array<VertexOverride, 2> vertex_overrides = {{{67, {-69, 73, 29}}, {69, {-69, 73, -29}}}};

// 255 * sin(k/2 degrees) rounded to nearest, halves away from zero.
std::array<int16_t, sine_entries> sine_rule();
// The exact value before rounding (for checking how close to a half it lies).
double sine_exact(int k);

// Vertex 8r + p of the torus, each coordinate rounded to nearest.
std::array<Point3, vertex_count> vertex_rule();
void vertex_exact(int index, double* x, double* y, double* z);

// The stored tables: the rules with the overrides applied.
std::array<int16_t, sine_entries> stored_sine_table();
std::array<Point3, vertex_count> stored_object_vertices();

}  // namespace mesh
