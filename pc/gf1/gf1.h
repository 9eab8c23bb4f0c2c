// The Gravis UltraSound's GF1: 32 wavetable voices playing from 1 MiB of card
// DRAM, driven only through the card's ports. It produces one stereo frame per
// pass over its active voices (617,400 / N frames a second for N voices).
//
// Power-on state: held in reset (register 0x4C = 0), so the DAC is off; 14
// active voices; every voice stopped with its ramp stopped, at volume 0,
// position 0 and pan 7; DRAM all zero; the mix control latch cleared to 0
// (line out enabled), which sounds nothing until the DAC is enabled.
//
// Not modelled: 16-bit sample data, the card's interrupts (wave, ramp, timer,
// DMA: nothing is ever pending), DMA transfers, the timers, sampling, MIDI and
// the AdLib ports; their registers are accepted and read back where the chip
// has them. The ports of these parts read 0xFF and ignore writes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc/clock.h"
#include "pc/gf1/gf1_voice.h"
#include "pc/port_device.h"
#include "pc/sound_device.h"

namespace pc {

constexpr uint16_t gf1_default_base_port = 0x210;
constexpr int gf1_voice_count = 32;
constexpr int gf1_min_active_voices = 14;

class Gf1 : public PortDevice, public SoundDevice {
 public:
  explicit Gf1(uint16_t base_port = gf1_default_base_port);
  // Off and on again: every register and voice at its power-on state, DRAM
  // all zero, in the same 1 MiB of storage.
  void power_on();

  // Ports base+0x000..0x00F and base+0x100..0x10F, by absolute port number.
  uint8_t in8(uint16_t port) override;
  void out8(uint16_t port, uint8_t value) override;
  uint16_t in16(uint16_t port) override;
  void out16(uint16_t port, uint16_t value) override;

  Time frame_period() const override;
  void render(int16_t* interleaved, size_t frames) override;

  // Inspection for tests and the host; a program sees none of this.
  uint16_t base_port() const { return base_; }
  const Gf1Voice& voice(int index) const { return voices_[static_cast<size_t>(index)]; }
  const uint8_t* dram() const { return dram_.data(); }  // gf1_dram_bytes of them
  uint8_t dram_byte(uint32_t address) const { return dram_[address & gf1_dram_address_mask]; }
  int active_voices() const;
  // Out of reset: voices are processed.
  bool running() const;
  // The DAC is enabled and line out is not disabled: frames carry the mix.
  bool output_enabled() const;
  uint8_t mix_control() const { return mix_control_; }
  uint8_t reset_register() const { return reset_; }

 private:
  uint16_t read_register() const;
  void write_register(uint16_t word);
  void write_global(uint8_t reg, uint16_t word);
  uint16_t read_global(uint8_t reg) const;
  void render_chunk(int16_t* interleaved, size_t frames);
  void find_voices_at_rest();
  // The power-on state around DRAM storage that is already all zero.
  Gf1(uint16_t base_port, std::vector<uint8_t>&& cleared_dram);

  static constexpr size_t chunk_frames = gf1_max_run_frames;

  uint16_t base_;
  uint8_t mix_control_ = 0;
  uint8_t voice_select_ = 0;
  uint8_t register_select_ = 0;
  uint8_t data_low_latch_ = 0;

  uint8_t active_voices_ = 0x0D;  // register 0x0E: 14 voices
  uint8_t reset_ = 0;             // register 0x4C
  uint8_t dma_control_ = 0;       // register 0x41
  uint16_t dma_start_address_ = 0;
  uint8_t timer_control_ = 0;     // register 0x45
  uint8_t timer1_count_ = 0;
  uint8_t timer2_count_ = 0;
  uint8_t sampling_frequency_ = 0;
  uint8_t sampling_control_ = 0;  // register 0x49
  uint8_t joystick_trim_ = 0;
  uint32_t dram_address_ = 0;     // registers 0x43/0x44
  uint64_t dram_writes_ = 0;
  uint32_t dram_written_end_ = 0;  // one past the highest address written: power_on clears below it

  // Kept between frames until a voice register or DRAM is written or a voice
  // comes to rest: the active voices that move or ramp, and the sum of what
  // the others add to every frame.
  bool at_rest_known_ = false;
  uint32_t busy_voices_ = 0;
  int32_t at_rest_left_ = 0;
  int32_t at_rest_right_ = 0;

  std::array<Gf1Voice, gf1_voice_count> voices_{};
  std::vector<uint8_t> dram_;
  std::array<int32_t, chunk_frames + gf1_mix_padding_frames> mix_left_{};
  std::array<int32_t, chunk_frames + gf1_mix_padding_frames> mix_right_{};
};

}  // namespace pc
