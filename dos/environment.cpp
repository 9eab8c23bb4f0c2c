#include "dos/environment.h"

#include <cstdint>

#include "platform/dos/dos_door.h"
#include "platform/platform.h"

namespace dos {

namespace {

constexpr uint32_t environment_segment_offset = 0x2C;  // in the prefix
constexpr uint32_t environment_limit = 32'768;         // DOS's largest block

}  // namespace

const char* environment_value(const char* name) {
  const uint16_t environment = platform::peek16(program_base() + environment_segment_offset);
  if (environment == 0) return nullptr;
  // The block lies below the program: its flat pointer wraps around, so the
  // walk counts bytes instead of comparing pointers.
  const char* p = reinterpret_cast<const char*>(platform::paragraph_pointer(environment));
  uint32_t at = 0;
  while (at < environment_limit && p[at] != 0) {
    uint32_t i = 0;
    while (name[i] != 0 && p[at + i] == name[i]) ++i;
    if (name[i] == 0 && p[at + i] == '=') return p + at + i + 1;
    while (at < environment_limit && p[at] != 0) ++at;
    ++at;
  }
  return nullptr;
}

}  // namespace dos
