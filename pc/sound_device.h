// A device that produces stereo output frames at its own rate, as the
// UltraSound does. The machine asks it for frames as emulated time passes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pc/clock.h"

namespace pc {

class SoundDevice {
 public:
  virtual ~SoundDevice() = default;
  // The time between two output frames, in time units (pc/clock.h). It may
  // change after a port write; the machine reads it again after every event.
  virtual Time frame_period() const = 0;
  // Produce `frames` consecutive frames, interleaved left, right. No port
  // access happens in between, so a device may render them in one go.
  virtual void render(int16_t* interleaved, size_t frames) = 0;
};

}  // namespace pc
