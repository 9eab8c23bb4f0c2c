// Running the program on the attached machine, and the one rule that turns
// how a run ended into the process's exit code, for the capture and the window.
#pragma once

#include <string>

#include "pc/machine.h"

namespace host {

namespace exit_code {
constexpr int host_failure = 1;   // the host could not do what was asked
constexpr int usage = 2;          // bad options
constexpr int machine_fault = 70; // the emulated machine met what it cannot do
}  // namespace exit_code

// Runs program_main() to its end. Returns the reason when the machine stopped
// it with a fault, empty otherwise.
std::string run_program();

// The exit code of a run: after a machine fault (`fault`), or a failure of
// the host's own (`host_failure`, e.g. a file it could not write), that, with
// its line on stderr; after a signal 128 + its number; otherwise the program's
// DOS return code (a program that returned without terminating through DOS is
// a host failure).
int exit_code_of_run(pc::Machine& machine, const std::string& fault, const std::string& host_failure);

}  // namespace host
