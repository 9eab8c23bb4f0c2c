// One turn of sines in half-degree steps, as 8.8 fixed point (255 stands for
// 255/256), and the whole-degree sine and cosine read from it.
#pragma once

#include <array>
#include <cstdint>

constexpr int16_t sine_table_entries = 720;

// Entry k is 255 * sin(k/2 degrees), rounded (data/sine_table.cpp).
extern const std::array<int16_t, sine_table_entries> sine_table;

// Entry k of the table; an index outside 0..719 is taken modulo 720, so that
// no caller can read past the table.
inline int16_t sine_entry(int16_t k) {
  int16_t index = static_cast<int16_t>(k % sine_table_entries);
  if (index < 0) index = static_cast<int16_t>(index + sine_table_entries);
  return sine_table[static_cast<uint16_t>(index)];
}

// Whole degrees, 0..359 (other values are taken modulo 360).
inline int16_t sin_deg(int16_t degrees) { return sine_entry(static_cast<int16_t>(2 * (degrees % 360))); }

// The sine 90 degrees on: entry 2 theta + 180, less 720 past the end.
inline int16_t cos_deg(int16_t degrees) {
  int16_t k = static_cast<int16_t>(2 * (degrees % 360) + 180);
  if (k >= sine_table_entries) k = static_cast<int16_t>(k - sine_table_entries);
  return sine_entry(k);
}
