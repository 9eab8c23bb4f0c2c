#include "scene/frame_buffer.h"

#include <cstring>

#include "platform/platform.h"
#include "scene/scene_state.h"

namespace {

constexpr uint16_t band_bytes = band_rows * screen_width;  // 20,480
constexpr int16_t band_top_above_row = 35;

// Fills in four-byte stores, as the copy and the clear move their bytes.
void fill_dwords(uint8_t* destination, uint8_t colour, uint16_t bytes) {
  const uint32_t pattern = 0x01010101u * colour;
  for (uint16_t offset = 0; offset < bytes; offset = static_cast<uint16_t>(offset + 4))
    std::memcpy(destination + offset, &pattern, 4);
}

}  // namespace

uint8_t* back_buffer_bytes() { return platform::paragraph_pointer(scene.back_buffer); }

void present_frame() {
  uint8_t* back = back_buffer_bytes();
  std::memcpy(platform::vga_frame_buffer(), back, frame_bytes);
  fill_dwords(back, background_colour, frame_bytes);

  // The animation keeps band_row within 36..163; outside 35..171 a band
  // would run past the buffer, so the row is held inside that range.
  int16_t row = scene.band_row;
  if (row < lowest_band_row) row = lowest_band_row;
  if (row > highest_band_row) row = highest_band_row;

  const uint16_t first = static_cast<uint16_t>((row - band_top_above_row) * screen_width);
  const uint16_t second = static_cast<uint16_t>(frame_bytes - first - band_bytes);
  fill_dwords(back + first, band_colour, band_bytes);
  fill_dwords(back + second, band_colour, band_bytes);
}
