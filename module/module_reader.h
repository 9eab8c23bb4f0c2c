// The carried module read like a file: open, sequential reads, one rewind,
// close. Each operation returns a success flag: open, rewind and close always
// succeed; a read fails when it runs past the module's end.
#pragma once

#include <cstdint>

// Does nothing more; the read position stays where it is.
bool module_open();
// Copies `count` module bytes from the read position to `destination` and
// moves the position on. Bytes past the end of the module (a truncated or
// malformed file) are delivered as 0, the position stops at the end, and the
// read reports failure; nothing outside the module is ever read.
bool module_read(uint16_t count, uint8_t* destination);
bool module_rewind();
bool module_close();
