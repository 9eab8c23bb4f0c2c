/*
 * Advances the machine by one step paced by its card, or by 1/500 second without one.
 */
#include "host/shared/sound_steps.h"

namespace host {

void run_sound_step(pc::Machine& machine) {
  const pc::SoundDevice* card = machine.sound_output();
  machine.run_for(card ? card->frame_period() * card_frames_per_step : pc::time_units_per_second / 500);
}

}  // namespace host
