#include "pc/gf1/gf1.h"

#include <algorithm>
#include <cstring>

#include "pc/gf1/gf1_mix.h"
#include "pc/gf1/gf1_registers.h"

namespace pc {

namespace {

// Mix control, base+0x000 (a write-only board latch):
//   bit 0  line in disabled
//   bit 1  line out disabled: the output is muted
//   bit 2  microphone enabled
//   bit 3  IRQ and DMA latches enabled
constexpr uint8_t mix_line_out_disabled_bit = 0x02;
// Reads of a write-only port find the bus undriven.
constexpr uint8_t undriven_byte = 0xFF;

// Reset, register 0x4C:
//   bit 0  run: 0 holds the chip in reset (voices not processed, voice
//          register and DRAM writes ignored, the registers themselves kept)
//   bit 1  DAC enable: the output is silent until it is set
//   bit 2  master IRQ enable (we raise no card interrupts)
constexpr uint8_t reset_run_bit = 0x01;
constexpr uint8_t reset_dac_enable_bit = 0x02;

// DMA control 0x41 and sampling control 0x49 read back their interrupt
// pending flag in bit 6; nothing is ever pending here (the card does no DMA
// and no sampling), so reading them acknowledges nothing.
constexpr uint8_t irq_pending_bit = 0x40;

// IRQ source, register 0x8F: bits 7 and 6 set when no voice has a wave or
// ramp interrupt pending; bits 4..0 would name the voice.
constexpr uint8_t irq_source_none = 0xC0;

// Active voices, register 0x0E: bits 4..0 = N - 1 (bits 7..6 set by
// convention); the chip never serves fewer than 14.
constexpr uint8_t active_voices_mask = 0x1F;

// DRAM I/O address: register 0x43 bits 15..0, register 0x44 bits 19..16 in
// its low 4 bits. The data port base+0x107 does not advance it.
constexpr uint8_t dram_address_high_mask = 0x0F;

constexpr uint8_t voice_select_mask = 0x1F;

int16_t saturate(int32_t value) {
  return static_cast<int16_t>(value < INT16_MIN ? INT16_MIN : value > INT16_MAX ? INT16_MAX : value);
}

}  // namespace

// More bytes than the card has: a copy of byte 0, so that interpolating at
// the top address finds its next byte without wrapping the address, and room
// for the mixing kernels' whole 16-byte loads.
Gf1::Gf1(uint16_t base_port) : base_(base_port), dram_(gf1_dram_bytes + gf1_dram_tail_bytes, 0) {}

Gf1::Gf1(uint16_t base_port, std::vector<uint8_t>&& cleared_dram) : base_(base_port), dram_(std::move(cleared_dram)) {}

void Gf1::power_on() {
  std::vector<uint8_t> dram = std::move(dram_);
  std::fill(dram.begin(), dram.begin() + dram_written_end_, uint8_t{0});
  dram[gf1_dram_bytes] = 0;  // the copy of byte 0
  *this = Gf1(base_, std::move(dram));
}

int Gf1::active_voices() const {
  return std::max((active_voices_ & active_voices_mask) + 1, gf1_min_active_voices);
}

bool Gf1::running() const { return (reset_ & reset_run_bit) != 0; }

bool Gf1::output_enabled() const {
  return running() && (reset_ & reset_dac_enable_bit) != 0 &&
         (mix_control_ & mix_line_out_disabled_bit) == 0;
}

Time Gf1::frame_period() const {
  return static_cast<Time>(active_voices()) * time_units_per_gf1_voice_slot;
}

uint8_t Gf1::in8(uint16_t port) {
  switch (static_cast<uint16_t>(port - base_)) {
    case gf1::irq_status: return 0;  // nothing pending
    case gf1::voice_select: return voice_select_;
    case gf1::register_select: return register_select_;
    case gf1::data_low: return static_cast<uint8_t>(read_register());
    case gf1::data_high: return static_cast<uint8_t>(read_register() >> 8);
    case gf1::dram_data: return dram_[dram_address_];
    default: return undriven_byte;  // mix control and the ports not modelled
  }
}

void Gf1::out8(uint16_t port, uint8_t value) {
  switch (static_cast<uint16_t>(port - base_)) {
    case gf1::mix_control: mix_control_ = value; break;
    case gf1::voice_select: voice_select_ = value & voice_select_mask; break;
    case gf1::register_select: register_select_ = value; break;
    // A byte here is only latched; the write to the high byte moves the word.
    case gf1::data_low: data_low_latch_ = value; break;
    case gf1::data_high:
      write_register(static_cast<uint16_t>(data_low_latch_ | (value << 8)));
      break;
    case gf1::dram_data:
      if (!running()) break;
      dram_[dram_address_] = value;
      if (dram_address_ == 0) dram_[gf1_dram_bytes] = value;
      dram_written_end_ = std::max(dram_written_end_, dram_address_ + 1);
      ++dram_writes_;
      at_rest_known_ = false;
      break;
    default: break;
  }
}

// A word access at the data low port moves the whole register at once.
uint16_t Gf1::in16(uint16_t port) {
  if (static_cast<uint16_t>(port - base_) == gf1::data_low) return read_register();
  return PortDevice::in16(port);
}

void Gf1::out16(uint16_t port, uint16_t value) {
  if (static_cast<uint16_t>(port - base_) == gf1::data_low) {
    data_low_latch_ = static_cast<uint8_t>(value);
    write_register(value);
    return;
  }
  PortDevice::out16(port, value);
}

// `word` is what the data ports hold: a 16-bit register takes all of it, an
// 8-bit register its high byte.
void Gf1::write_register(uint16_t word) {
  const uint8_t reg = register_select_;
  if (reg > gf1::last_voice_register) {
    write_global(reg, word);
    return;
  }
  if (!running()) return;
  at_rest_known_ = false;
  const uint16_t value = gf1::register_is_16bit(reg) ? word : static_cast<uint16_t>(word >> 8);
  if (reg == gf1::reg_active_voices) {
    // Written through any voice, it sets the chip's voice count.
    active_voices_ = static_cast<uint8_t>(value);
    return;
  }
  voices_[voice_select_].write(reg, value);
}

void Gf1::write_global(uint8_t reg, uint16_t word) {
  const auto byte = static_cast<uint8_t>(word >> 8);
  switch (reg) {
    case gf1::reg_dma_control: dma_control_ = byte; break;
    case gf1::reg_dma_start_address: dma_start_address_ = word; break;
    case gf1::reg_dram_address_low: dram_address_ = (dram_address_ & 0xF0000) | word; break;
    case gf1::reg_dram_address_high:
      dram_address_ = (dram_address_ & 0xFFFF) | ((byte & dram_address_high_mask) << 16);
      break;
    case gf1::reg_timer_control: timer_control_ = byte; break;
    case gf1::reg_timer1_count: timer1_count_ = byte; break;
    case gf1::reg_timer2_count: timer2_count_ = byte; break;
    case gf1::reg_sampling_frequency: sampling_frequency_ = byte; break;
    case gf1::reg_sampling_control: sampling_control_ = byte; break;
    case gf1::reg_joystick_trim: joystick_trim_ = byte; break;
    case gf1::reg_reset: reset_ = byte; break;
    default: break;  // read numbers and registers the chip does not have
  }
}

uint16_t Gf1::read_register() const {
  const uint8_t reg = register_select_;
  const bool voice_register = reg >= gf1::reg_read_flag && reg <= (gf1::reg_read_flag | gf1::last_voice_register);
  if (!voice_register) return read_global(reg);
  const auto number = static_cast<uint8_t>(reg & ~gf1::reg_read_flag);
  const uint16_t value = number == gf1::reg_active_voices ? active_voices_ : voices_[voice_select_].read(number);
  return gf1::register_is_16bit(number) ? value : static_cast<uint16_t>(value << 8);
}

uint16_t Gf1::read_global(uint8_t reg) const {
  switch (reg) {
    case gf1::reg_dma_start_address: return dma_start_address_;
    case gf1::reg_dram_address_low: return static_cast<uint16_t>(dram_address_);
    default: break;
  }
  uint8_t byte = 0;
  switch (reg) {
    case gf1::reg_dma_control: byte = dma_control_ & ~irq_pending_bit; break;
    case gf1::reg_dram_address_high: byte = static_cast<uint8_t>(dram_address_ >> 16); break;
    case gf1::reg_timer_control: byte = timer_control_; break;
    case gf1::reg_timer1_count: byte = timer1_count_; break;
    case gf1::reg_timer2_count: byte = timer2_count_; break;
    case gf1::reg_sampling_frequency: byte = sampling_frequency_; break;
    case gf1::reg_sampling_control: byte = sampling_control_ & ~irq_pending_bit; break;
    case gf1::reg_joystick_trim: byte = joystick_trim_; break;
    case gf1::reg_reset: byte = reset_; break;
    case gf1::reg_irq_source: byte = irq_source_none; break;
    default: break;  // write numbers of voice registers and unknown ones read 0
  }
  return static_cast<uint16_t>(byte << 8);
}

void Gf1::render(int16_t* interleaved, size_t frames) {
  while (frames > 0) {
    const size_t count = std::min(frames, chunk_frames);
    render_chunk(interleaved, count);
    interleaved += 2 * count;
    frames -= count;
  }
}

// Which of the active voices are at rest, and what they add to every frame.
void Gf1::find_voices_at_rest() {
  Gf1Mix sums{nullptr, nullptr, 0, 0};
  busy_voices_ = 0;
  const int voices = active_voices();
  for (int v = 0; v < voices; ++v) {
    Gf1Voice& voice = voices_[static_cast<size_t>(v)];
    if (voice.at_rest()) {
      voice.hold(sums, dram_.data(), dram_writes_);
    } else {
      busy_voices_ |= 1u << v;
    }
  }
  at_rest_left_ = sums.constant_left;
  at_rest_right_ = sums.constant_right;
  at_rest_known_ = true;
}

// Each voice runs its frames on its own (no port access can fall between
// them); the frame's sum is saturated to 16 bits per side at the end. Voices
// at rest add the same to every frame, so they come first and cost nothing
// per frame.
void Gf1::render_chunk(int16_t* interleaved, size_t frames) {
  if (!running()) {
    std::memset(interleaved, 0, 2 * frames * sizeof(int16_t));
    return;
  }
  const bool mixing = output_enabled();
  if (!at_rest_known_) find_voices_at_rest();
  Gf1Mix mix{mix_left_.data(), mix_right_.data(), at_rest_left_, at_rest_right_};
  const bool busy = busy_voices_ != 0;
  if (busy) {
    if (mixing) {
      std::fill_n(mix_left_.begin(), frames, 0);
      std::fill_n(mix_right_.begin(), frames, 0);
    }
    for (uint32_t v = 0; v < gf1_voice_count; ++v) {
      if ((busy_voices_ & (1u << v)) == 0) continue;
      Gf1Voice& voice = voices_[v];
      voice.run(mix, frames, dram_.data(), dram_writes_, mixing);
      if (voice.at_rest()) at_rest_known_ = false;  // it joins the others next time
    }
  }
  if (!mixing) {
    std::memset(interleaved, 0, 2 * frames * sizeof(int16_t));
    return;
  }
  if (!busy) {
    const int16_t left = saturate(mix.constant_left);
    const int16_t right = saturate(mix.constant_right);
    for (size_t i = 0; i < frames; ++i) {
      interleaved[2 * i] = left;
      interleaved[2 * i + 1] = right;
    }
    return;
  }
  gf1_saturate(interleaved, mix_left_.data(), mix_right_.data(), frames, mix.constant_left, mix.constant_right);
}

}  // namespace pc
