// An account of a windowed run on stderr, for the soak test: wall and machine
// time, timer interrupts, the BIOS tick count (which only the chained BIOS
// handler advances) and its rate, the audio callbacks and the late ones.
// Off unless DEMO_SUMMARY is set: DEMO_SUMMARY=N adds a line every N seconds
// to the one at exit (0: only at exit).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "host/window/audio_output.h"
#include "pc/machine.h"

namespace host {

class RunSummary {
 public:
  // From the value of DEMO_SUMMARY (null: off).
  RunSummary(const char* setting, pc::Machine& machine, const AudioOutput& audio);
  // At each keystroke check, on the foreground's thread: a line when due.
  void poll();
  // Once, after the program has left.
  void at_exit();

 private:
  struct Sample {
    std::chrono::steady_clock::time_point wall;
    pc::Time machine_time;
    uint64_t interrupts;
    uint32_t bios_ticks;
  };
  Sample take();
  void print(const char* label, const Sample& from, const Sample& to) const;

  pc::Machine& machine_;
  const AudioOutput& audio_;
  bool enabled_ = false;
  std::optional<std::chrono::seconds> period_;
  Sample start_{}, last_{};
};

}  // namespace host
