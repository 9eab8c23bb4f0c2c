// The machine a run uses: a PC just powered on, with its UltraSound, the
// program's DOS block given to it (its prefix, all free memory) and the
// platform door opened onto it. The program's own data is put in place by
// program_load.h; how the run ended is run_outcome.h's.
#pragma once

#include "host/shared/program_load.h"
#include "platform/emulated/machine_door.h"
#include "pc/machine.h"

namespace host {

struct PoweredPc {
  pc::Machine machine;
  platform::MachineDoor door{machine, program_figures};

  PoweredPc() {
    machine.dos().load_program();
    door.attach();
  }
  ~PoweredPc() { door.detach(); }
  PoweredPc(const PoweredPc&) = delete;
  PoweredPc& operator=(const PoweredPc&) = delete;
};

// The key the host presses when it ends a run (Esc).
constexpr uint16_t host_end_key = 0x011B;

// The card's output rate in whole frames per second (30,870 for 20 voices).
int sound_rate_hz(const pc::Machine& machine);

}  // namespace host
