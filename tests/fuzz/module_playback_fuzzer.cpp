// Start-up, playback and timer_stop on each input as the carried module.
// FUZZ_PLAYBACK_INTERRUPTS=N plays N timer interrupts instead of
// fuzz::playback_interrupts (to compare the coverage of longer runs).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "tests/fuzz/module_input.h"

namespace {
uint64_t interrupts_played() {
  const char* given = std::getenv("FUZZ_PLAYBACK_INTERRUPTS");
  return given ? std::strtoull(given, nullptr, 10) : fuzz::playback_interrupts;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const uint64_t interrupts = interrupts_played();
  if (fuzz::load_cost(data, size) > fuzz::fuzzed_load_cost) return -1;
  // An input the image cannot hold is kept out of the corpus.
  return fuzz::play_module_input(data, size, nullptr, interrupts) == fuzz::Outcome::too_large ? -1 : 0;
}
