// The torus: 16 rings of 8 points, two triangles per quad, and one palette
// index per face.
#pragma once

#include <array>
#include <cstdint>

#include "scene/scene_types.h"

constexpr uint16_t ring_count = 16;
constexpr uint16_t ring_points = 8;
constexpr uint16_t vertex_count = ring_count * ring_points;  // 128
constexpr uint16_t face_count = 2 * vertex_count;            // 256

// Vertex 8r + p is point p of ring r (data/object_vertices.cpp).
extern const std::array<Vertex, vertex_count> object_vertices;

// Face 2(8r + p) is (8r + p, 8r' + p', 8r + p'), face 2(8r + p) + 1 is
// (8r + p, 8r' + p, 8r' + p'), with r' and p' the next ring and point; the
// corners run so that (second - first) x (third - first) points outwards.
extern const std::array<Face, face_count> faces;

// Face f has colour 11 + ((f mod 64) >> 1): 32 shades of the default palette,
// one per quad of four neighbouring rings.
extern const std::array<uint8_t, face_count> face_colours;
