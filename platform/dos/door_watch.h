// What a test or measuring build of the DOS program watches at the door. The
// door calls these at its moments: around each run of the timer's handler,
// at each keystroke check and as the program terminates. Each build links one
// file that defines them: the shipped program dos/unwatched.cpp (nothing),
// the test builds dos/report.cpp, the measuring build dos/frame_profile.cpp.
#pragma once

#include <cstdint>

namespace door_watch {

void handler_starts();
void handler_ended();
// True: this build ends the frame loop here, as if a key were waiting.
bool keystroke_check_ends_loop();
void terminating(uint8_t return_code);

}  // namespace door_watch
