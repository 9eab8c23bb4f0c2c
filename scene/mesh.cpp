/*
 * Builds both face tables at compile time from the grid of rings and points, and checks sample
 * entries there too, so a wrong index stops the build.
 */
#include "scene/mesh.h"

namespace {

constexpr uint8_t first_face_colour = 11;

constexpr std::array<Face, face_count> make_faces() {
  std::array<Face, face_count> table{};
  for (uint16_t r = 0; r < ring_count; ++r) {
    // Ring 15 joins ring 0 and point 7 joins point 0, which closes the torus both ways.
    const uint16_t next_r = static_cast<uint16_t>((r + 1) % ring_count);
    for (uint16_t p = 0; p < ring_points; ++p) {
      const uint16_t next_p = static_cast<uint16_t>((p + 1) % ring_points);
      const uint16_t here = static_cast<uint16_t>(r * ring_points + p);
      const uint16_t along = static_cast<uint16_t>(next_r * ring_points + p);
      const uint16_t across = static_cast<uint16_t>(r * ring_points + next_p);
      const uint16_t diagonal = static_cast<uint16_t>(next_r * ring_points + next_p);
      // The two triangles share the edge from here to diagonal: ring 0, point 7 gives {7, 8, 0}
      // and {7, 15, 8}.
      table[2 * here] = {here, diagonal, across};
      table[2 * here + 1] = {here, along, diagonal};
    }
  }
  return table;
}

constexpr std::array<uint8_t, face_count> make_face_colours() {
  std::array<uint8_t, face_count> table{};
  // The shift gives both triangles of a quad one shade: faces 62 and 63 get 11 + 31 = 42.
  for (uint16_t f = 0; f < face_count; ++f) table[f] = static_cast<uint8_t>(first_face_colour + ((f % 64) >> 1));
  return table;
}

}  // namespace

constexpr std::array<Face, face_count> faces = make_faces();
constexpr std::array<uint8_t, face_count> face_colours = make_face_colours();

static_assert(faces[0] == Face{0, 9, 1} && faces[1] == Face{0, 8, 9});
static_assert(faces[14] == Face{7, 8, 0} && faces[255] == Face{127, 7, 0});
static_assert(face_colours[0] == 11 && face_colours[63] == 42 && face_colours[64] == 11);
