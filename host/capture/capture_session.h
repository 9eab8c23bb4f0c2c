// Capture mode: the whole machine on one thread with no wall clock. After each
// frame-loop iteration time runs on by exactly 1/fps second; audio, frames and
// the port trace go to files; after the set time a key ends the program.
#pragma once

#include <memory>

#include "host/emulated_pc.h"
#include "host/options.h"

namespace host {

// Returns the process exit code: the program's DOS return code, or non-zero
// (with a message on stderr) when the host failed. With `after`, the machine
// is handed over as the program left it.
int run_capture(const Options& options, std::unique_ptr<EmulatedPc>* after = nullptr);

}  // namespace host
