#include "scene/face_pass.h"

#include "scene/rasterizer.h"
#include "scene/scene_state.h"

namespace {

void load_corner(uint16_t slot, uint16_t vertex) {
  const ScreenPoint& point = screen_points[vertex];
  scene.tri_points[slot] = {point.y, point.x};
}

}  // namespace

void draw_faces() {
  for (uint16_t k = 0; k < face_count; ++k) {
    const uint16_t f = depth_keys[k].face;
    const Face& face = faces[f];
    scene.fill_colour = face_colours[f];
    load_corner(0, face.first);
    load_corner(1, face.second);
    load_corner(2, face.third);

    const TrianglePoint& p0 = scene.tri_points[0];
    const TrianglePoint& p1 = scene.tri_points[1];
    const TrianglePoint& p2 = scene.tri_points[2];
    // Differences in 16 bits; with them each product and the difference are
    // exact in 32 bits. Negative means clockwise on the screen (y downwards);
    // collinear corners (0) are never drawn.
    const int16_t dx2 = static_cast<int16_t>(p2.x - p0.x);
    const int16_t dy1 = static_cast<int16_t>(p1.y - p0.y);
    const int16_t dx1 = static_cast<int16_t>(p1.x - p0.x);
    const int16_t dy2 = static_cast<int16_t>(p2.y - p0.y);
    const int32_t winding = static_cast<int32_t>(dx2) * dy1 - static_cast<int32_t>(dx1) * dy2;
    if (winding < 0) fill_triangle();
  }
}
