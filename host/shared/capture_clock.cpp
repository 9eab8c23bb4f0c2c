/*
 * Steps the machine to frame times computed from a fixed start, so rounding errors do not add up.
 */
#include "host/shared/capture_clock.h"

#include <algorithm>
#include <cmath>

#include "host/shared/powered_pc.h"

namespace host {

CaptureClock::CaptureClock(pc::Machine& machine, double seconds, int fps)
    : machine_(machine),
      fps_(static_cast<uint64_t>(fps)),
      start_(machine.now()),
      end_(start_ + static_cast<pc::Time>(std::llround(seconds * pc::time_units_per_second))) {}

void CaptureClock::step() {
  ++frame_;
  // At 70 fps, iteration 35 stops half a second after the start; min() shortens a step that would
  // cross the end.
  machine_.run_until(std::min(start_ + pc::time_of(frame_, fps_), end_));
}

void CaptureClock::press_end_key() {
  if (key_pressed_) return;
  machine_.bios().push_key(host_end_key);
  key_pressed_ = true;
}

double CaptureClock::seconds_run() const {
  return static_cast<double>(machine_.now() - start_) / pc::time_units_per_second;
}

}  // namespace host
