#include "host/program_run.h"

#include <cstdio>

#include "driver/program.h"
#include "host/stop_request.h"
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
    code = exit_code::machine_fault;
  } else if (!host_failure.empty()) {
    std::fprintf(stderr, "demo: %s\n", host_failure.c_str());
    code = exit_code::host_failure;
  } else if (!machine.dos().terminated()) {
    std::fprintf(stderr, "demo: the program returned without terminating through DOS\n");
    code = exit_code::host_failure;
  } else {
    code = *machine.dos().return_code();
  }
  return exit_code_after_stop(code);
}

}  // namespace host
