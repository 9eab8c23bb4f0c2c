// The scene's value types: model and rotated points, faces, screen points,
// depth keys and the rasterizer's vertex slots. All signed 16-bit unless noted.
#pragma once

#include <cstdint>

struct Vertex {
  int16_t x = 0;
  int16_t y = 0;
  int16_t z = 0;

  bool operator==(const Vertex&) const = default;
};

// Three indices into a vertex array.
struct Face {
  uint16_t first = 0;
  uint16_t second = 0;
  uint16_t third = 0;

  bool operator==(const Face&) const = default;
};

// In pixels: x to the right, y downwards.
struct ScreenPoint {
  int16_t x = 0;
  int16_t y = 0;

  bool operator==(const ScreenPoint&) const = default;
};

// Larger depth is nearer to the eye. Moved as one unit by the sort.
struct DepthKey {
  int16_t depth = 0;
  uint16_t face = 0;  // 0..255

  bool operator==(const DepthKey&) const = default;
};

// One corner handed to the rasterizer; y first, as the rasterizer sorts on it.
struct TrianglePoint {
  int16_t y = 0;
  int16_t x = 0;

  bool operator==(const TrianglePoint&) const = default;
};
