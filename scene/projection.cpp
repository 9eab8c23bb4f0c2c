#include "scene/projection.h"

#include "scene/scene_state.h"

namespace {

constexpr int32_t focal_length_pixels = 64;
constexpr int32_t screen_centre_x = 160;
constexpr int32_t screen_centre_y = 100;
constexpr int16_t nearest_divisor = 1;

int16_t saturate(int32_t value) {
  if (value > INT16_MAX) return INT16_MAX;
  if (value < INT16_MIN) return INT16_MIN;
  return static_cast<int16_t>(value);
}

// (offset * 64) / d truncated towards zero, plus the centre. The animation
// keeps d within 34..502, where this is exactly the 16-bit division; a result
// beyond 16 bits (where the machine's division would fault, or the sum wrap
// to the other side) is held at the 16-bit limit, far off screen on its own
// side.
int16_t project_axis(int16_t offset, int16_t d, int32_t centre) {
  const int32_t dividend = static_cast<int32_t>(offset) * focal_length_pixels;
  return saturate(dividend / d + centre);
}

}  // namespace

void project_vertex(const Vertex& source, ScreenPoint& destination) {
  int16_t d = static_cast<int16_t>(scene.distance - source.z);
  // A vertex at or behind the eye would divide by zero or mirror through it:
  // it is taken as lying just in front of the eye instead.
  if (d < nearest_divisor) d = nearest_divisor;
  destination.x = project_axis(static_cast<int16_t>(source.x - scene.view_x), d, screen_centre_x);
  destination.y = project_axis(static_cast<int16_t>(source.y - scene.view_y), d, screen_centre_y);
}

void project_vertices() {
  for (uint16_t i = 0; i < vertex_count; ++i) project_vertex(rotated_vertices[i], screen_points[i]);
}
