// The module the next run plays (web_choose_module() in module_choice.cpp).
#pragma once

// Puts the chosen module (or the carried one) in the program's image, every
// record of the system at its initial value, as a fresh load from disk.
void load_chosen_module();
