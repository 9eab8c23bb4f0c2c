// The back buffer the scene is drawn into, and the once-per-frame present:
// copy to the VGA frame buffer, clear, draw the two bands.
#pragma once

#include <cstdint>

constexpr int16_t screen_width = 320;
constexpr int16_t screen_height = 200;
constexpr uint16_t frame_bytes = 64000;  // 200 rows of 320, row 0 first
constexpr uint8_t background_colour = 240;
constexpr uint8_t band_colour = 119;
constexpr uint16_t band_rows = 64;

// The band_row values that keep both bands inside the back buffer.
constexpr int16_t lowest_band_row = 35;
constexpr int16_t highest_band_row = 171;

// The bytes of the back buffer at scene.back_buffer.
uint8_t* back_buffer_bytes();

// Shows the frame drawn last (no wait for the retrace), then prepares the
// back buffer for the next: background 240, and bands of 119 over rows
// r - 35 .. r + 28 and their mirror image 171 - r .. 234 - r (r = band_row).
// A band_row outside 35..171 is held at the nearer end of that range.
void present_frame();
