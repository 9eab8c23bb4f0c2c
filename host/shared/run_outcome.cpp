/*
 * Runs the program and reduces the ways it can end to one exit code and one message. The text that
 * run_program() returns is the fault that outcome_of_run() tests first; a host failure, a missing
 * DOS termination and the DOS return code follow in that order.
 */
#include "host/shared/run_outcome.h"

#include <cstdio>

#include "driver/program.h"
#include "host/shared/stop_request.h"
#include "module/loader_state.h"
#include "pc/machine_fault.h"

namespace host {

std::string run_program() {
  try {
    program_main();
  } catch (const pc::MachineFault& fault) {
    // Only a MachineFault is turned into text; an exception of another type passes on to the
    // caller.
    return fault.what();
  }
  return {};
}

RunOutcome outcome_of_run(pc::Machine& machine, const std::string& fault, const std::string& host_failure) {
  RunOutcome outcome;
  if (!fault.empty()) {
    outcome = {exit_code::host_failure, "the emulated machine stopped: " + fault};
  } else if (!host_failure.empty()) {
    outcome = {exit_code::host_failure, host_failure};
  } else if (!machine.dos().terminated()) {
    outcome = {exit_code::host_failure, "the program returned without terminating through DOS"};
  } else {
    // The return code is read only after terminated() has been found true.
    outcome.code = *machine.dos().return_code();
    if (outcome.code == load_status_out_of_memory)
      outcome.line = "the program could not load the module: no memory for its patterns or its sample upload (load status " +
                 std::to_string(outcome.code) + ")";
    else if (outcome.code != exit_code::key)
      outcome.line = "the program ended with DOS return code " + std::to_string(outcome.code);
  }
  // A signal replaces whichever code was chosen above but leaves the line as it is: SIGINT, number
  // 2, gives 130.
  outcome.code = exit_code_after_stop(outcome.code);
  return outcome;
}

int exit_code_of_run(pc::Machine& machine, const std::string& fault, const std::string& host_failure) {
  const RunOutcome outcome = outcome_of_run(machine, fault, host_failure);
  if (!outcome.line.empty()) std::fprintf(stderr, "gf1torus: %s\n", outcome.line.c_str());
  return outcome.code;
}

}  // namespace host
