// The program's one foreground control flow: start-up, the frame loop until a
// key is waiting, and the exit back to DOS.
#pragma once

#include "platform/platform.h"

// Returns false when start-up could not make the program ready to play.
bool start_up();
void frame_loop();
void program_exit();

// program_main (platform/platform.h), the entry, runs the three in order.
