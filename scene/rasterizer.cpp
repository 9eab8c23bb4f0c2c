#include "scene/rasterizer.h"

#include <cstring>

#include "scene/frame_buffer.h"
#include "scene/scene_state.h"

namespace {

constexpr int32_t last_column = screen_width - 1;
constexpr int32_t last_row = screen_height - 1;

// One edge walked downwards. Within the 16 bits of the screen points every
// value here fits 16 bits as well; it is held in 32 so that corners whose
// differences do not fit 16 bits still walk exactly, without wrapping into
// wrong rows or columns.
struct Edge {
  int32_t x = 0;  // current column
  int32_t q = 0;  // whole step per row
  int32_t r = 0;  // remainder of the step, 0 <= r < n
  int32_t n = 1;  // rows of the edge, the denominator
  int32_t e = 0;  // error term, -n..-1
  int32_t s = 1;  // direction of the remainder's steps
};

void set_up_edge(Edge& edge, int32_t xs, int32_t ys, int32_t xe, int32_t ye) {
  edge.n = ye - ys + 1;
  const int32_t d = xe - xs;
  edge.q = d / edge.n;  // truncated towards zero either way
  if (d >= 0) {
    edge.r = d % edge.n;
    edge.s = 1;
  } else {
    edge.r = edge.q * edge.n - d;
    edge.s = -1;
  }
  edge.e = -edge.n;
  edge.x = xs;
}

// The error's test as masks, not a jump: its outcome changes from row to
// row in a pattern a branch predictor seldom learns.
void step_edge(Edge& edge) {
  edge.e += edge.r;
  const int32_t over = ~(edge.e >> 31);  // all ones when e >= 0
  edge.e -= edge.n & over;
  edge.x += (edge.s & over) + edge.q;
}

// One row's span at offset p (the row's first byte), clipped to the screen.
// The bytes are those of the odd byte, the pair and the four-byte stores in
// ascending order; they are written as whole stores that meet or overlap,
// which leaves the same bytes with a branch or two per span instead of one
// per store (spans are short, and their lengths vary from row to row).
void fill_span(uint8_t* buffer, uint16_t p, int32_t a, int32_t b, uint8_t colour) {
  int32_t left = a < b ? a : b;
  int32_t right = a < b ? b : a;
  if (right < 0 || left > last_column) return;
  if (right > last_column) right = last_column;
  if (left < 0) left = 0;
  const uint32_t count = static_cast<uint32_t>(right - left + 1);
  uint8_t* out = buffer + static_cast<uint16_t>(p + left);
  const uint64_t pattern = 0x0101010101010101u * colour;
  if (count >= 8) {
    for (uint32_t at = 0; at + 8 < count; at += 8) std::memcpy(out + at, &pattern, 8);
    std::memcpy(out + count - 8, &pattern, 8);
  } else if (count >= 4) {
    std::memcpy(out, &pattern, 4);
    std::memcpy(out + count - 4, &pattern, 4);
  } else {
    out[0] = colour;
    out[count - 1] = colour;
    out[count / 2] = colour;
  }
}

void order_slots(uint16_t a, uint16_t b) {
  std::array<TrianglePoint, 3>& slots = scene.tri_points;
  if (slots[a].y > slots[b].y) {
    const TrianglePoint kept = slots[a];
    slots[a] = slots[b];
    slots[b] = kept;
  }
}

}  // namespace

void fill_triangle() {
  // Three compare-exchanges of whole slots, in this order: which of two
  // corners on one row becomes the top decides which edge is the short one.
  order_slots(0, 1);
  order_slots(0, 2);
  order_slots(1, 2);
  const int32_t y0 = scene.tri_points[0].y, x0 = scene.tri_points[0].x;
  const int32_t y1 = scene.tri_points[1].y, x1 = scene.tri_points[1].x;
  const int32_t y2 = scene.tri_points[2].y, x2 = scene.tri_points[2].x;

  uint8_t* const buffer = back_buffer_bytes();
  const uint8_t colour = scene.fill_colour;
  // The row's offset wraps in 16 bits; by row 0 it has come round to 0, so on
  // every drawn row it is exactly row * 320.
  uint16_t p = static_cast<uint16_t>(y0 * screen_width);
  int32_t row = y0;

  Edge a;  // the short edge, top to middle, then middle to bottom
  Edge b;  // the long edge, top to bottom
  set_up_edge(a, x0, y0, x1, y1);
  set_up_edge(b, x0, y0, x2, y2);
  int32_t rows_left = y1 - y0 + 1;

  for (;;) {
    for (; rows_left > 0; --rows_left) {
      step_edge(a);
      step_edge(b);
      if (row > last_row) {
        scene.second_half = 0;
        return;
      }
      if (row >= 0) fill_span(buffer, p, a.x, b.x, colour);
      ++row;
      p = static_cast<uint16_t>(p + screen_width);
    }
    if (scene.second_half || y2 == y1) break;
    // The lower part: edge A goes on from the middle corner, where its x
    // now stands exactly.
    const int32_t x_at_middle = a.x;
    set_up_edge(a, x1, y1, x2, y2);
    a.x = x_at_middle;
    rows_left = y2 - y1;
    scene.second_half = 1;
  }
  scene.second_half = 0;
}
