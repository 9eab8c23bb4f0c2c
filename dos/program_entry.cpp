#include "dos/program_entry.h"

#include "platform/platform.h"

namespace dos {

void enter_program() {
  program_main();
  platform::dos_terminate(0);  // program_main ends through DOS: not reached
  __builtin_unreachable();
}

}  // namespace dos
