// The DOS program's command line: the tail that DOS leaves in the program's
// prefix (a length byte at 80h, the text from 81h, a CR after it). A pure
// function of those bytes, built for DOS and natively (tests/dos_host/).
#pragma once

#include <cstdint>

namespace dos {

struct CommandTail {
  enum class Action : uint8_t { run, help, unknown };
  Action action = Action::run;
  // Action::unknown: the first word the program does not know, within the
  // tail (not zero-terminated).
  const char* word = nullptr;
  uint8_t word_length = 0;
};

// `length` is the prefix's byte at 80h; `text` points at 81h. An empty tail
// runs the program; "/?" (also "-?", "/h", "-h") asks for the help text; any
// other word is unknown. Words are separated by spaces and tabs; the text
// ends at `length` bytes (at most 127) or at a CR, whichever comes first.
CommandTail parse_command_tail(uint8_t length, const char* text);

}  // namespace dos
