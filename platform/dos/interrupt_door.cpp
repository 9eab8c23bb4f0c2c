// The interrupt side of the door. There is one entry (start.asm) for the one
// handler the program installs: far_address_of remembers the C++ handler and
// names the entry; jump_far records the chaining jump, and the entry makes it
// once the handler has returned, with the interrupt's frame and every
// register as they were when the interrupt came. The handler never nests
// (start.asm runs an interrupt that comes while it runs afterwards).
#include "platform/dos/dos_door.h"
#include "platform/dos/door_watch.h"
#include "platform/platform.h"

namespace {
platform::InterruptHandler installed_handler = nullptr;
}  // namespace

extern "C" void dos_interrupt_body() {
  door_watch::handler_starts();
  installed_handler();
  door_watch::handler_ended();
}

namespace platform {

uint32_t far_address_of(InterruptHandler handler) {
  installed_handler = handler;
  return (static_cast<uint32_t>(dos_prefix_segment) << 16) |
         static_cast<uint16_t>(reinterpret_cast<uint32_t>(&dos_interrupt_entry));
}

void jump_far(uint32_t far_address) {
  if (dos_isr_depth == 0) return;  // only an interrupt's handler can chain
  dos_chain_target = far_address;
}

}  // namespace platform
