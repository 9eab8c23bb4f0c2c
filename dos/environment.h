// The program's environment block (its segment at offset 2Ch of the prefix):
// "NAME=value" strings, each ending in a zero byte, an empty one after the
// last.
#pragma once

namespace dos {

// The value of the variable `name` (capitals, as COMMAND.COM's SET writes
// them), or null when it is not set.
const char* environment_value(const char* name);

}  // namespace dos
