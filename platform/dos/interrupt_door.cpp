// The interrupt side of the door. There is one entry (start.asm) for the one
// handler the program installs: far_address_of remembers the C++ handler and
// names the entry; jump_far records the chaining jump for the level that asks,
// and the entry makes it once the handler has returned, with the interrupt's
// frame and every register as they were when the interrupt came.
#include "platform/dos/dos_door.h"
#include "platform/platform.h"

namespace {
constexpr uint16_t chain_levels = 16;  // as in start.asm
platform::InterruptHandler installed_handler = nullptr;
}  // namespace

extern "C" void dos_interrupt_body() {
  installed_handler();
  dos::report_interrupt();
}

namespace platform {

uint32_t far_address_of(InterruptHandler handler) {
  installed_handler = handler;
  return (static_cast<uint32_t>(dos_prefix_segment) << 16) |
         static_cast<uint16_t>(reinterpret_cast<uint32_t>(&dos_interrupt_entry));
}

void jump_far(uint32_t far_address) {
  const uint16_t depth = dos_isr_depth;
  if (depth == 0) return;  // only an interrupt's handler can chain
  dos_chain_targets[(depth < chain_levels ? depth : chain_levels) - 1] = far_address;
}

}  // namespace platform
