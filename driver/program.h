// The program's one foreground control flow: start-up, the frame loop until a
// key is waiting, and the exit back to DOS.
#pragma once

// Returns false when start-up could not make the program ready to play.
bool start_up();
void frame_loop();
void program_exit();

// The program's entry, as DOS enters it: runs the three in order.
void program_main();
