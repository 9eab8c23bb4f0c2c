// The module the page plays: the one the program carries, or a module file
// the user gave (a file picker, a drop on the page), refused as the native
// host refuses it.
#pragma once

#include <cstdint>

// The page's calls (C names, as JavaScript calls them: Module._web_...).
extern "C" {

// A module file for the next start (and the browser build's capture): ""
// when it can play, else the reason it cannot (the native host's refusals);
// a refused file leaves the earlier choice.
const char* web_choose_module(const uint8_t* bytes, int size);

// The title of what plays: the chosen module's own, else `file_name`; the
// carried module's when none was chosen.
const char* web_module_title(const char* file_name);

}  // extern "C"

namespace web {

// Puts the chosen module (or the carried one) in the program's image, every
// record of the system at its initial value, as a fresh load from disk.
void load_chosen_module();

}  // namespace web
