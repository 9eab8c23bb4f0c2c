// The machine a run uses: a powered-on PC with its UltraSound, the program's
// DOS block loaded, and the platform door opened onto it.
#pragma once

#include "host/machine_door.h"
#include "pc/machine.h"

namespace host {

struct EmulatedPc {
  pc::Machine machine;
  MachineDoor door{machine};

  EmulatedPc() {
    machine.dos().load_program();
    door.attach();
  }
  ~EmulatedPc() { door.detach(); }
  EmulatedPc(const EmulatedPc&) = delete;
  EmulatedPc& operator=(const EmulatedPc&) = delete;
};

// The key the host presses when it ends a run (Esc).
constexpr uint16_t host_end_key = 0x011B;

// The card's output rate in whole frames per second (30,870 for 20 voices).
int sound_rate_hz(const pc::Machine& machine);

}  // namespace host
