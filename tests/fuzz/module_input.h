// One fuzz input taken three ways, each a libFuzzer target's entry (and the
// corpus replay's): as a module file the host checks; as the module the
// program carries, through start-up's loading; and through start-up,
// playback from the timer interrupt on the emulated card and the timer's
// removal. A broken invariant aborts with a message, so that libFuzzer and
// the replay test both see it as a crash.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc {
class Machine;
}  // namespace pc

namespace fuzz {

// Half a second of playback. At the start tempo that is 25 ticks, four rows
// at speed 6; at speed 1 and tempo 255 it is 50 rows. Every effect acts on
// the rows it stands on (and the ticks after), and a song of one order ends
// at its second row, so each is reached within a row or two; a longer run
// plays the same code again (tests/fuzz/README.md has the coverage figures).
constexpr uint64_t playback_interrupts = 500;

// What an input costs the loader, in bytes uploaded: each uploaded sample
// byte is read and then five port accesses (0.15 to 0.5 ms a kilobyte in
// the fuzz build, as busy as the machine is), a byte only read (a pattern,
// a sample too long for the 16-bit length or past the card's memory) about
// a 32nd of that. The image is zero past the input, as the loader reads it.
// The fuzzers leave inputs that cost more than fuzzed_load_cost to the
// corpus replay, which runs every committed input whole: the card's 1 MiB
// limit is the regressions' to reach; the song's 15 KB of samples, a sample
// too long for its length field and 256 patterns pass.
constexpr uint32_t fuzzed_load_cost = 16 * 1024;
uint32_t load_cost(const uint8_t* data, size_t size);

enum class Outcome {
  too_large,   // more bytes than this build's ModuleImage holds
  refused,     // the host's module-file checks refuse the bytes
  accepted,    // they pass
  not_loaded,  // start-up gave up (load_status 3): the program leaves unplayed
  loaded,      // start-up loaded it
  played,
};

// host::module_refusal and host::module_title on the bytes: a refusal is one
// printable line; a title at most 20 printable characters, not padded.
Outcome check_module_file(const uint8_t* data, size_t size);

// Start-up on a machine at power-on (resize, card_init, song_reset,
// load_module and, once loaded, timer_start): the loader reads nothing past
// the module's end, every DOS block header stays in place, and each uploaded
// sample and its loop lie inside the card's memory and the sample.
// `machine`: one at power-on (new, or powered on again); null: the one
// machine these entries keep, powered on again.
Outcome load_module_input(const uint8_t* data, size_t size, pc::Machine* machine = nullptr);

// load_module_input, then `interrupts` timer interrupts (every row the
// player reads lies in its pattern block; the interrupt keeps coming), then
// timer_stop (vector 08h back to the BIOS's, every voice stopped). A given
// machine keeps the bus observer and audio sink it has.
Outcome play_module_input(const uint8_t* data, size_t size, pc::Machine* machine = nullptr,
                          uint64_t interrupts = playback_interrupts);

}  // namespace fuzz
