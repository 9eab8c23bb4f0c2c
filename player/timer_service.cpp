#include "player/timer_service.h"

#include "card/card_control.h"
#include "card/voice_update.h"
#include "platform/platform.h"
#include "player/row_processing.h"
#include "player/song_state.h"

void song_reset() {
  song.row = 64;  // past the last row: the first row tick fetches an order
  song.order_pos = 0;
  song.speed = 6;
  song.tick_countdown = 1;
}

namespace {

void program_timer_divisor(uint16_t divisor) {
  platform::out8(timer::pit_control_port, timer::pit_channel0_square_wave);
  platform::out8(timer::pit_channel0_port, static_cast<uint8_t>(divisor));
  platform::out8(timer::pit_channel0_port, static_cast<uint8_t>(divisor >> 8));
}

void write_vector_08h(uint32_t far_address) {
  platform::poke16(timer::vector_08h_offset_address, static_cast<uint16_t>(far_address));
  platform::poke16(timer::vector_08h_segment_address, static_cast<uint16_t>(far_address >> 16));
}

}  // namespace

void timer_start() {
  platform::disable_interrupts();
  song.bios_chain_countdown = timer::bios_chain_period;
  for (uint16_t c = 0; c < song.channel_count; ++c) {
    song.channels[c].frequency = 0;
    song.channels[c].volume = 0;
  }
  song.old_timer_vector =
      (static_cast<uint32_t>(platform::peek16(timer::vector_08h_segment_address)) << 16) |
      platform::peek16(timer::vector_08h_offset_address);
  write_vector_08h(platform::far_address_of(timer_isr));
  program_timer_divisor(timer::playing_divisor);
  set_tick_rate(timer::start_tick_rate_hz);
  song.tick_accum = 0;
  song.ms_since_tick = timer::start_ms_since_tick;
  card_output_on();
  platform::enable_interrupts();
}

void timer_stop() {
  platform::disable_interrupts();
  card_output_off();
  program_timer_divisor(0);  // 0 counts as 65,536: the BIOS's 18.2 Hz
  write_vector_08h(song.old_timer_vector);
  platform::enable_interrupts();
  // The handler is gone: nothing else can touch the card now.
  card_silence();
}

void timer_isr() {
  // Acknowledge at once so that other interrupts are served while we work.
  platform::out8(timer::pic_command_port, timer::pic_end_of_interrupt);
  platform::enable_interrupts();

  ++song.ms_since_tick;
  const uint32_t before = song.tick_accum;
  song.tick_accum += song.tick_step;
  if (song.tick_accum < before) {  // carry out of bit 31: a tick is due
    sequencer_tick();
  } else if (song.ms_since_tick == 4) {
    voice_phase4();
  } else if (song.ms_since_tick == 5) {
    voice_phase5();
  }

  // Runs whatever the interrupt did, so the system clock keeps its 18.2 Hz.
  if (--song.bios_chain_countdown == 0) {
    song.bios_chain_countdown = timer::bios_chain_period;
    platform::jump_far(song.old_timer_vector);
  }
}
