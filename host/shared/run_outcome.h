// Running the program on the attached machine (a PoweredPc), and the one rule
// that turns how the run ended into the process's exit code, for the capture,
// the window and the page. No SDL here: the browser host builds it too.
#pragma once

#include <string>

#include "pc/machine.h"

namespace host {

// The process's exit codes (--help and the README list them): 0 after a key;
// 1 the host could not do what was asked; 2 usage; 3 and up the program's own
// DOS return code; 128 + N a signal.
namespace exit_code {
constexpr int key = 0;
constexpr int host_failure = 1;  // also when the emulated machine stopped with a fault
constexpr int usage = 2;         // bad options, or no display for the window
constexpr int signal_base = 128;
}  // namespace exit_code

// Runs program_main() to its end. Returns the reason when the machine stopped
// it with a fault, empty otherwise.
std::string run_program();

// How a run ended: the exit code, and the line that says why (empty after a
// key). After a machine fault (`fault`) or a failure of the host's own
// (`host_failure`, e.g. a file it could not write) 1; after a signal 128 + its
// number; otherwise the program's DOS return code, with a line naming what a
// code other than 0 means (a program that returned without terminating
// through DOS is a host failure).
struct RunOutcome {
  int code = 0;
  std::string line;
};
RunOutcome outcome_of_run(pc::Machine& machine, const std::string& fault, const std::string& host_failure);

// outcome_of_run()'s exit code, its line on stderr; for the native host.
int exit_code_of_run(pc::Machine& machine, const std::string& fault, const std::string& host_failure);

}  // namespace host
