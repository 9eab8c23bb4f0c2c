// SIGINT, SIGTERM and SIGHUP ask the program to leave through its own exit path: the
// host presses the ending key at the next keystroke check, so the timer and
// vector are restored, the voices silenced and the capture's files closed.
// A second signal ends the process at once.
#pragma once

namespace host {

void install_stop_request_handlers();
bool stop_requested();
// The exit code of a run that a signal cut short: 128 + its number (the
// shell's convention), or `code` when no signal came.
int exit_code_after_stop(int code);

}  // namespace host
