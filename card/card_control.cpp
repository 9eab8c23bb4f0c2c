/*
 * Brings the card from an unknown state to stopped, quiet voices, and later switches its output or
 * stops the voices again. Voice registers reach only the voice selected last, so each group of
 * voice writes starts with a selection. Start-up leaves the DAC and interrupts off until nothing
 * is running.
 */
#include "card/card_control.h"

#include <cstdint>

#include "card/gus.h"
#include "card/gus_registers.h"
#include "card/tables.h"
#include "platform/platform.h"

namespace {

using namespace gus;

constexpr uint8_t card_voices = 32;
constexpr uint8_t active_voices = 20;  // 30,870 output frames a second

// Clears whatever interrupt the card may have latched before we took it over.
void acknowledge_card_irqs() {
  gus_read8(reg_dma_control);
  gus_read8(reg_sampling_control);
  gus_read8(reg_irq_source);
}

void stop_voice(uint8_t voice) {
  gus_select_voice(voice);
  gus_write8(reg_voice_control, control_stop);
  gus_write8(reg_ramp_control, control_stop);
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
  // The register takes the count less one: 20 voices give 19, and 0xC0 | 19 writes 0xD3.
  gus_write8(reg_active_voices, static_cast<uint8_t>(active_voices_fixed_bits | (active_voices - 1)));

  platform::in8(static_cast<uint16_t>(gus_port + irq_status));
  acknowledge_card_irqs();

  // The signed counter lets the loop end below 0; an unsigned one would wrap to 255.
  for (int voice = card_voices - 1; voice >= 0; --voice) stop_voice(static_cast<uint8_t>(voice));
  acknowledge_card_irqs();

  gus_write8(reg_reset, reset_run_dac_irq);

  for (uint8_t voice = 0; voice < active_voices; ++voice) {
    gus_select_voice(voice);
    // Set once here: volume_ramp later writes only the bounds and direction and relies on this
    // rate.
    gus_write8(reg_ramp_rate, ramp_rate_fastest);
    gus_write16(reg_current_volume, volume_table[0]);
  }
}

void card_output_on() { gus_mix_control(mix_output_on); }
void card_output_off() { gus_mix_control(mix_output_off); }

// Only the 20 active voices can sound; the others were stopped at start-up.
void card_silence() {
  for (int voice = active_voices - 1; voice >= 0; --voice) stop_voice(static_cast<uint8_t>(voice));
}
