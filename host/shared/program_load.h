// Loading the program: its initialised data as a fresh load from disk would
// give it, every global record of the system at its initial value, and the
// image carrying the built-in module or the bytes of a module file in its
// place. (The machine it runs on is a PoweredPc.)
#pragma once

#include <cstdint>
#include <vector>

#include "platform/emulated/machine_door.h"

namespace host {

// The scene's records (the frame loop's alone) back to their initial values.
void reset_scene_records();

// Every mutable global record of the system back to its initial value, the
// image's read position included (the image's bytes are left as they are).
void reset_program_records();

// reset_program_records(), and the image holding `module` (null: the module
// the program carries) with image_size its length. The module must fit the
// image (module_refusal() checks it).
void load_program_image(const std::vector<uint8_t>* module);

// The figures of the loaded program's layout on the emulated PC, which the
// door answers the program with: the image's size as the image is now, and
// the stack after it.
platform::ProgramFigures program_figures();

}  // namespace host
