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

RunEnd end_of_run(pc::Machine& machine, const std::string& fault, const std::string& host_failure) {
  RunEnd end;
  if (!fault.empty()) {
    end = {exit_code::host_failure, "the emulated machine stopped: " + fault};
  } else if (!host_failure.empty()) {
    end = {exit_code::host_failure, host_failure};
  } else if (!machine.dos().terminated()) {
    end = {exit_code::host_failure, "the program returned without terminating through DOS"};
  } else {
    end.code = *machine.dos().return_code();
    if (end.code == load_status_out_of_memory)
      end.line = "the program could not load the module: no memory for its patterns or its sample upload (load status " +
                 std::to_string(end.code) + ")";
    else if (end.code != exit_code::key)
      end.line = "the program ended with DOS return code " + std::to_string(end.code);
  }
  end.code = exit_code_after_stop(end.code);
  return end;
}

int exit_code_of_run(pc::Machine& machine, const std::string& fault, const std::string& host_failure) {
  const RunEnd end = end_of_run(machine, fault, host_failure);
  if (!end.line.empty()) std::fprintf(stderr, "demo: %s\n", end.line.c_str());
  return end.code;
}

}  // namespace host
