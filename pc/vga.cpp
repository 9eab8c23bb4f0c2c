/*
 * Keeps the DAC's colours behind its ports and turns the frame buffer in machine memory into host
 * pixels. Port writes and mode sets change the colour table, which both converters read when
 * called, so a palette change recolours pixels already in memory. Reads and writes have separate
 * index and component counters, so neither sequence disturbs the other.
 */
#include "pc/vga.h"

#include <cstring>

namespace pc {

std::array<Rgb6, 256> vga_default_palette() {
  std::array<Rgb6, 256> p{};
  constexpr uint8_t standard[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                       {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                       {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                       {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  for (int i = 0; i < 16; ++i) p[i] = {standard[i][0], standard[i][1], standard[i][2]};
  constexpr uint8_t greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i) p[16 + i] = {greys[i], greys[i], greys[i]};
  // Nine groups walk the colour wheel at five levels each; the pattern names
  // which level each component takes at each of the 24 steps.
  constexpr uint8_t levels[9][5] = {{0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
                                    {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
                                    {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
  constexpr uint8_t wheel[24][3] = {{0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3},
                                    {4, 0, 2}, {4, 0, 1}, {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0},
                                    {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0}, {0, 4, 0}, {0, 4, 1},
                                    {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4}};
  // Fills 9 * 24 = 216 entries, 32 to 247. For g = 1, s = 1 the pattern {1, 0, 4} picks {39, 31,
  // 63} for entry 32 + 24 + 1 = 57.
  for (int g = 0; g < 9; ++g)
    for (int s = 0; s < 24; ++s)
      p[32 + g * 24 + s] = {levels[g][wheel[s][0]], levels[g][wheel[s][1]], levels[g][wheel[s][2]]};
  for (int i = 248; i < 256; ++i) p[i] = {0, 0, 0};
  return p;
}

uint8_t Vga::in8(uint16_t port) {
  if (port == 0x3C9) {
    const Rgb6& c = dac_[read_index_];
    const uint8_t v = read_component_ == 0 ? c.r : read_component_ == 1 ? c.g : c.b;
    // After blue the next colour follows without a new index write; the 8-bit index wraps from 255
    // to 0.
    if (++read_component_ == 3) {
      read_component_ = 0;
      ++read_index_;
    }
    return v;
  }
  if (port == 0x3C8) return write_index_;
  return 0xFF;
}

void Vga::out8(uint16_t port, uint8_t value) {
  if (port == 0x3C7) {
    read_index_ = value;
    read_component_ = 0;
  } else if (port == 0x3C8) {
    write_index_ = value;
    write_component_ = 0;
  } else if (port == 0x3C9) {
    // Six bits are kept, so 0xFF becomes 63. The entry changes only on the third byte; writing an
    // index earlier drops the partial colour.
    pending_[write_component_] = value & 0x3F;
    if (++write_component_ == 3) {
      dac_[write_index_] = {pending_[0], pending_[1], pending_[2]};
      write_component_ = 0;
      ++write_index_;
    }
  }
}

void Vga::set_mode(uint8_t mode) {
  mode_ = mode;
  // Clears the full 64 KiB window, beyond the 64,000 visible bytes, whatever the mode. The DAC's
  // index and component counters keep their values.
  std::memset(memory_.at(vga_graphics_linear), 0, 0x10000);
  dac_ = vga_default_palette();
}

void Vga::to_indexed(uint8_t* indices, uint8_t* palette_rgb) const {
  // The caller provides 64,000 bytes for the indices and 768 for the palette; both are filled in
  // either case.
  if (mode_ != video_mode_13h) {
    std::memset(indices, 0, vga_frame_bytes);
    std::memset(palette_rgb, 0, 256 * 3);
    return;
  }
  std::memcpy(indices, frame_buffer(), vga_frame_bytes);
  for (size_t i = 0; i < dac_.size(); ++i) {
    palette_rgb[i * 3 + 0] = vga_scale_6_to_8(dac_[i].r);
    palette_rgb[i * 3 + 1] = vga_scale_6_to_8(dac_[i].g);
    palette_rgb[i * 3 + 2] = vga_scale_6_to_8(dac_[i].b);
  }
}

// Needs room for 192,000 bytes. A component of 63 scales to 252 | 3 = 255, so full intensity stays
// full.
void Vga::to_rgb(uint8_t* rgb) const {
  if (mode_ != video_mode_13h) {
    std::memset(rgb, 0, vga_frame_bytes * 3);
    return;
  }
  const uint8_t* pixels = frame_buffer();
  for (uint32_t i = 0; i < vga_frame_bytes; ++i) {
    const Rgb6& c = dac_[pixels[i]];
    rgb[i * 3 + 0] = vga_scale_6_to_8(c.r);
    rgb[i * 3 + 1] = vga_scale_6_to_8(c.g);
    rgb[i * 3 + 2] = vga_scale_6_to_8(c.b);
  }
}

}  // namespace pc
