/*
 * Runs the emulated program and turns how it ended into one exit code. A machine fault, a host
 * failure and a return without DOS termination are tested in that order; the program's own return
 * code counts only when none of them applies.
 */
#include "host/program_run.h"

#include <cstdio>

#include "driver/program.h"
#include "host/stop_request.h"
#include "module/loader_state.h"
#include "pc/machine_fault.h"

namespace host {

std::string run_program() {
  try {
    program_main();
  } catch (const pc::MachineFault& fault) {
    return fault.what();
  }
  return {};
}

int exit_code_of_run(pc::Machine& machine, const std::string& fault, const std::string& host_failure) {
  int code = 0;
  if (!fault.empty()) {
    std::fprintf(stderr, "demo: the emulated machine stopped: %s\n", fault.c_str());
    code = exit_code::host_failure;
  } else if (!host_failure.empty()) {
    std::fprintf(stderr, "demo: %s\n", host_failure.c_str());
    code = exit_code::host_failure;
  } else if (!machine.dos().terminated()) {
    std::fprintf(stderr, "demo: the program returned without terminating through DOS\n");
    code = exit_code::host_failure;
  } else {
    // The dereference relies on terminated() having just been true.
    code = *machine.dos().return_code();
    if (code == load_status_out_of_memory)
      std::fprintf(stderr, "demo: the program could not load the module: no memory for its patterns or its sample "
                           "upload (load status %d)\n", code);
    else if (code != exit_code::key)
      std::fprintf(stderr, "demo: the program ended with DOS return code %d\n", code);
  }
  // Comes last so that a signal can still decide the exit code, after the messages above.
  return exit_code_after_stop(code);
}

}  // namespace host
