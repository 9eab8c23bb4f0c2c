// Start-up's loading and sample upload on each input as the carried module.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/module_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (fuzz::load_cost(data, size) > fuzz::fuzzed_load_cost) return -1;
  return fuzz::load_module_input(data, size) == fuzz::Outcome::too_large ? -1 : 0;
}
