// The host's module-file checks on each input's raw bytes.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/module_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::check_module_file(data, size);
  return 0;
}
