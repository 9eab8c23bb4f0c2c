// The DOS program's own parsing of outside text (its command tail and the
// ULTRASND variable) and the notices made from it, on each input's bytes.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/dos_text_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::check_dos_text(data, size);
  return 0;
}
