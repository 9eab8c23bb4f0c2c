/*
 * Derives the card's output rate from its frame period, rounded to the nearest hertz, or 0 without
 * a card.
 */
#include "host/shared/powered_pc.h"

namespace host {

int sound_rate_hz(const pc::Machine& machine) {
  const pc::SoundDevice* card = machine.sound_output();
  if (!card) return 0;
  const pc::Time period = card->frame_period();
  return static_cast<int>((pc::time_units_per_second + period / 2) / period);
}

}  // namespace host
