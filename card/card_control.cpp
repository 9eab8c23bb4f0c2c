#include "card/card_control.h"

#include <cstdint>

#include "card/gus.h"
#include "card/tables.h"
#include "platform/platform.h"

namespace {

// Voice registers (of the voice selected at base+0x102).
constexpr uint8_t reg_voice_control = 0x00;  // 3 = stop the voice
constexpr uint8_t reg_ramp_rate = 0x06;      // bits 7..6 update interval, 5..0 increment
constexpr uint8_t reg_volume = 0x09;         // current volume, 16-bit
constexpr uint8_t reg_ramp_control = 0x0D;   // 3 = stop the ramp
constexpr uint8_t reg_active_voices = 0x0E;  // bits 4..0 voices - 1, bits 7..6 set

// Global registers.
constexpr uint8_t reg_dma_control = 0x41;       // reading acknowledges a DMA interrupt
constexpr uint8_t reg_timer_control = 0x45;
constexpr uint8_t reg_sampling_control = 0x49;  // reading acknowledges a sampling interrupt
constexpr uint8_t reg_reset = 0x4C;             // bit 0 run, bit 1 DAC on, bit 2 IRQs on
constexpr uint8_t reg_irq_source = 0x8F;

constexpr uint8_t voice_stop = 3;
constexpr uint8_t reset_hold = 0;
constexpr uint8_t reset_run = 1;
constexpr uint8_t reset_run_dac_irq = 7;

constexpr uint8_t card_voices = 32;
constexpr uint8_t active_voices = 20;  // 30,870 output frames a second
constexpr uint8_t ramp_rate_fastest = 0x3F;  // every frame, by 63

// Mix control: bit 0 disables line in, bit 1 line out.
constexpr uint8_t mix_output_on = 1;
constexpr uint8_t mix_output_off = 3;

// Clears whatever interrupt the card may have latched before we took it over.
void acknowledge_card_irqs() {
  gus_read8(reg_dma_control);
  gus_read8(reg_sampling_control);
  gus_read8(reg_irq_source);
}

void stop_voice(uint8_t voice) {
  gus_select_voice(voice);
  gus_write8(reg_voice_control, voice_stop);
  gus_write8(reg_ramp_control, voice_stop);
}

}  // namespace

void card_init() {
  build_freq_table();

  gus_write8(reg_reset, reset_hold);
  gus_delay();
  gus_write8(reg_reset, reset_run);
  gus_delay();

  gus_write8(reg_dma_control, 0);
  gus_write8(reg_timer_control, 0);
  gus_write8(reg_sampling_control, 0);
  gus_write8(reg_active_voices, static_cast<uint8_t>(0xC0 | (active_voices - 1)));

  platform::in8(static_cast<uint16_t>(gus_port + gus::irq_status));
  acknowledge_card_irqs();

  for (int voice = card_voices - 1; voice >= 0; --voice) stop_voice(static_cast<uint8_t>(voice));
  acknowledge_card_irqs();

  gus_write8(reg_reset, reset_run_dac_irq);

  for (uint8_t voice = 0; voice < active_voices; ++voice) {
    gus_select_voice(voice);
    gus_write8(reg_ramp_rate, ramp_rate_fastest);
    gus_write16(reg_volume, volume_table[0]);
  }
}

void card_output_on() { gus_mix_control(mix_output_on); }
void card_output_off() { gus_mix_control(mix_output_off); }

// Only the 20 active voices can sound; the others were stopped at start-up.
void card_silence() {
  for (int voice = active_voices - 1; voice >= 0; --voice) stop_voice(static_cast<uint8_t>(voice));
}
