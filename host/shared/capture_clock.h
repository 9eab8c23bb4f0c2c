// Capture mode's time, for every host that steps the machine that way (the
// native capture, the browser build's): after frame-loop iteration n the
// machine has run to exactly n/fps seconds after the start, computed from n
// rather than summed, and never past the end; at the end the host presses the
// key that lets the program leave through its own exit.
#pragma once

#include <cstdint>

#include "pc/machine.h"

namespace host {

class CaptureClock {
 public:
  // Starts at the machine's present; `seconds` of emulated time at `fps`.
  CaptureClock(pc::Machine& machine, double seconds, int fps);
  // Counts one more iteration and runs the machine to its time.
  void step();
  uint64_t frame() const { return frame_; }
  bool at_end() const { return machine_.now() >= end_; }
  // Puts the end key in the BIOS buffer, the first time only.
  void press_end_key();
  double seconds_run() const;

 private:
  pc::Machine& machine_;
  uint64_t fps_;
  pc::Time start_, end_;
  uint64_t frame_ = 0;
  bool key_pressed_ = false;
};

}  // namespace host
