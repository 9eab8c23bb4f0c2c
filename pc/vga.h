// VGA as mode 13h shows it: a 64,000-byte frame buffer at A0000h, one byte
// per pixel, and the DAC's 256 colours of 6 bits per component.
#pragma once

#include <array>
#include <cstdint>

#include "pc/memory.h"
#include "pc/port_device.h"

namespace pc {

constexpr int vga_width = 320;
constexpr int vga_height = 200;
constexpr uint32_t vga_frame_bytes = vga_width * vga_height;
constexpr uint8_t video_mode_text = 0x03;
constexpr uint8_t video_mode_13h = 0x13;
constexpr int vga_mode_13h_refresh_hz = 70;  // the display's pace, and so the frame loop's by default

struct Rgb6 {
  uint8_t r, g, b;
};

// The DAC's contents after the BIOS sets a 256-colour mode.
std::array<Rgb6, 256> vga_default_palette();
// 6-bit to 8-bit as the display shows it: (v << 2) | (v >> 4).
constexpr uint8_t vga_scale_6_to_8(uint8_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }

class Vga : public PortDevice {
 public:
  explicit Vga(Memory& memory) : memory_(memory) {}
  // DAC ports: 0x3C7 read index, 0x3C8 write index, 0x3C9 data (r, g, b).
  uint8_t in8(uint16_t port) override;
  void out8(uint16_t port, uint8_t value) override;

  // What the BIOS does for a mode set: clear the graphics window, load the
  // default palette.
  void set_mode(uint8_t mode);
  uint8_t mode() const { return mode_; }
  const std::array<Rgb6, 256>& dac() const { return dac_; }
  const uint8_t* frame_buffer() const { return memory_.at(vga_graphics_linear); }
  // The frame as the display shows it: 320 x 200 RGB bytes (mode 13h; other
  // modes show black).
  void to_rgb(uint8_t* rgb) const;
  // The same frame as 320 x 200 palette indices and the 256 colours they
  // name, as RGB bytes (other modes show black: index 0 and black colours).
  void to_indexed(uint8_t* indices, uint8_t* palette_rgb) const;

 private:
  Memory& memory_;
  uint8_t mode_ = video_mode_text;
  std::array<Rgb6, 256> dac_ = vga_default_palette();
  uint8_t write_index_ = 0, read_index_ = 0, write_component_ = 0, read_component_ = 0;
  uint8_t pending_[3] = {0, 0, 0};
};

}  // namespace pc
