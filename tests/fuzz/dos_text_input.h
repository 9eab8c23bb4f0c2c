// One fuzz input taken as the DOS program's outside text: its first byte as
// the command tail's length byte and the rest as the tail, and the rest again
// as the ULTRASND variable's value (up to its first zero), through the same
// parsing and notices the DOS program runs before the system starts. A
// broken promise (a port the jumpers do not allow, a word outside the tail,
// a notice line over 79 columns or with a control character) aborts.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzz {

void check_dos_text(const uint8_t* data, size_t size);

}  // namespace fuzz
