// The scene's one global record and the working arrays that the frame
// pipeline fills each frame. Owned by the frame loop alone.
#pragma once

#include <array>
#include <cstdint>

#include "scene/mesh.h"
#include "scene/scene_types.h"

struct SceneState {
  int16_t band_row = 100;  // row parameter of the two bands; recomputed before use
  int16_t band_phase = 0;  // sine_table index driving band_row
  int16_t view_x = 0;      // never changed
  int16_t view_y = 0;      // never changed
  int16_t distance = 500;  // eye distance; recomputed before use

  // The frame's matrix products (fx_mul), in the order they are formed.
  int16_t ca_cc = 0;
  int16_t sa_cc = 0;
  int16_t ca_cc_sb = 0;
  int16_t sa_cc_sb = 0;
  int16_t sa_cb = 0;
  int16_t ca_cb = 0;
  int16_t ca_sc = 0;
  int16_t ca_sc_sb = 0;
  int16_t sa_sc = 0;
  int16_t sa_sc_sb = 0;
  int16_t cb_sc = 0;
  int16_t cb_cc = 0;

  int16_t sin_a = 0;
  int16_t sin_b = 0;
  int16_t sin_c = 0;
  int16_t cos_a = 0;
  int16_t cos_b = 0;
  int16_t cos_c = 0;

  // Whole degrees. 360 is no valid angle; the first frame's step takes b and
  // c below it before anything reads them.
  int16_t angle_a = 180;
  int16_t angle_b = 360;
  int16_t angle_c = 360;

  // The sort's scan positions and pivot, shared by every level of its recursion.
  int16_t sort_i = 0;
  int16_t sort_j = 0;
  int16_t sort_pivot = 0;

  uint16_t back_buffer = 0;  // paragraph of the 64,000-byte back buffer; set by start-up
  int16_t distance_phase = 0;  // sine_table index driving distance
  Vertex rotation_centre = {4, -11, 0};  // not the torus's centre: it swings as it turns

  uint8_t second_half = 0;  // set while the rasterizer draws a triangle's lower part
  std::array<TrianglePoint, 3> tri_points = {};  // the rasterizer's corners
  uint8_t fill_colour = 0;  // palette index of the triangle being filled

  bool operator==(const SceneState&) const = default;
};

extern SceneState scene;

extern std::array<Vertex, vertex_count> rotated_vertices;
extern std::array<ScreenPoint, vertex_count> screen_points;
extern std::array<DepthKey, face_count> depth_keys;
