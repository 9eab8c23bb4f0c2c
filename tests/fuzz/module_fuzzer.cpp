// The libFuzzer target: each input is the module the program carries.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/module_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An input the image cannot hold is kept out of the corpus.
  return fuzz::run_module_input(data, size) == fuzz::Outcome::too_large ? -1 : 0;
}
