// The shipped program watches nothing at the door.
#include "platform/dos/door_watch.h"

namespace door_watch {

void handler_starts() {}
void handler_ended() {}
bool keystroke_check_ends_loop() { return false; }
void terminating(uint8_t) {}

}  // namespace door_watch
