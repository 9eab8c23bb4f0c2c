// One fuzz input taken as the module the program carries: start-up's loading
// on a freshly powered-on PC, then playback from the timer interrupt on the
// emulated card, then the timer's removal. The libFuzzer target and the
// corpus replay test both run inputs through here.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzz {

// About three seconds of playback: 150 ticks at the start tempo, up to 300
// rows at speed 1 and tempo 255.
constexpr uint64_t playback_interrupts = 3000;

enum class Outcome {
  too_large,   // more bytes than this build's ModuleImage holds
  not_loaded,  // start-up gave up (load_status 3): the program leaves unplayed
  played,
};

// Runs the input. A broken invariant (a read past the image's end, a timer
// vector or card not restored after timer_stop) aborts with a message, so
// that libFuzzer and the replay test both see it as a crash.
Outcome run_module_input(const uint8_t* data, size_t size);

}  // namespace fuzz
