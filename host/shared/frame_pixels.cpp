/*
 * Expands palette indices to opaque RGBA bytes; rgba must hold four bytes for each index.
 */
#include "host/shared/frame_pixels.h"

#include <cstddef>

namespace host {

void indexed_to_rgba(const IndexedFrame& frame, uint8_t* rgba) {
  // The palette as whole RGBA words first: one store per pixel.
  std::array<std::array<uint8_t, 4>, 256> colours;
  for (size_t i = 0; i < colours.size(); ++i)
    colours[i] = {frame.palette_rgb[i * 3], frame.palette_rgb[i * 3 + 1], frame.palette_rgb[i * 3 + 2], 0xFF};
  for (size_t i = 0; i < frame.indices.size(); ++i) {
    // A byte index cannot exceed 255, so the 256-entry lookup needs no bounds check.
    const auto& colour = colours[frame.indices[i]];
    for (size_t c = 0; c < 4; ++c) rgba[i * 4 + c] = colour[c];
  }
}

void vga_to_rgba(const pc::Vga& vga, IndexedFrame& scratch, uint8_t* rgba) {
  // Must run first: the conversion reads both arrays of scratch.
  vga.to_indexed(scratch.indices.data(), scratch.palette_rgb.data());
  indexed_to_rgba(scratch, rgba);
}

}  // namespace host
