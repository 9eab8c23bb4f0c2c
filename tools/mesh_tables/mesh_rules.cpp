#include "tools/mesh_tables/mesh_rules.h"

#include <cmath>

namespace mesh {

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double degree = pi / 180.0;

// Torus geometry in model units.
constexpr double centre_x = -4.59;
constexpr double centre_y = 11.52;
constexpr double major_radius = 118.59;
constexpr double tube_radius = 41.12;
constexpr double first_ring_degrees = -43.84;
constexpr double ring_step_degrees = 22.5;
constexpr double point_step_degrees = 45.0;

// A value this close to a half is taken as the half it stands for: the sine
// of 30 degrees comes out a hair below 0.5 in binary.
constexpr double half_tolerance = 1e-9;

int16_t round_half_away(double v) {
  const double magnitude = std::fabs(v);
  double whole = std::floor(magnitude);
  const double fraction = magnitude - whole;
  if (fraction > 0.5 - half_tolerance) whole += 1.0;
  const double rounded = v < 0 ? -whole : whole;
  return static_cast<int16_t>(rounded);
}

}  // namespace

double sine_exact(int k) {
  // Fold into the first quarter turn (0 to 180 half-degrees) so that the
  // symmetric entries are exact mirrors of each other.
  double sign = 1.0;
  int folded = k % sine_entries;
  if (folded >= 360) {
    folded -= 360;
    sign = -1.0;
  }
  if (folded > 180) folded = 360 - folded;
  return sign * sine_amplitude * std::sin(folded * 0.5 * degree);
}

std::array<int16_t, sine_entries> sine_rule() {
  std::array<int16_t, sine_entries> table{};
  for (int k = 0; k < sine_entries; ++k) table[k] = round_half_away(sine_exact(k));
  return table;
}

void vertex_exact(int index, double* x, double* y, double* z) {
  const int r = index / ring_points;
  const int p = index % ring_points;
  const double theta = (first_ring_degrees + ring_step_degrees * r) * degree;
  const double phi = point_step_degrees * p * degree;
  const double reach = major_radius + tube_radius * std::cos(phi);
  *x = centre_x + reach * std::cos(theta);
  *y = centre_y + reach * std::sin(theta);
  *z = tube_radius * std::sin(phi);
}

std::array<Point3, vertex_count> vertex_rule() {
  std::array<Point3, vertex_count> vertices{};
  for (int i = 0; i < vertex_count; ++i) {
    double x, y, z;
    vertex_exact(i, &x, &y, &z);
    vertices[i] = {round_half_away(x), round_half_away(y), round_half_away(z)};
  }
  return vertices;
}

std::array<int16_t, sine_entries> stored_sine_table() {
  std::array<int16_t, sine_entries> table = sine_rule();
  for (const SineOverride& o : sine_overrides) table[o.index] = o.value;
  return table;
}

std::array<Point3, vertex_count> stored_object_vertices() {
  std::array<Point3, vertex_count> vertices = vertex_rule();
  for (const VertexOverride& o : vertex_overrides) vertices[o.index] = o.value;
  return vertices;
}

}  // namespace mesh
