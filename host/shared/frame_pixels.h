// The VGA frame as a host shows it: palette indices and the DAC's colours
// (what capture mode writes) turned into 320 x 200 RGBA bytes, alpha 255, the
// layout of a canvas's ImageData and of an RGBA32 texture. No SDL here: the
// browser host builds it too.
#pragma once

#include <array>
#include <cstdint>

#include "pc/vga.h"

namespace host {

struct IndexedFrame {
  std::array<uint8_t, pc::vga_frame_bytes> indices{};
  std::array<uint8_t, 256 * 3> palette_rgb{};
};

void indexed_to_rgba(const IndexedFrame& frame, uint8_t* rgba);

// The frame the VGA shows now, as RGBA; `scratch` holds its indices.
void vga_to_rgba(const pc::Vga& vga, IndexedFrame& scratch, uint8_t* rgba);

}  // namespace host
