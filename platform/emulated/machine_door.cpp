/*
 * Carries the program's platform calls to an emulated machine once attach() has put this door
 * behind the forwarders. Calls into DOS's memory and termination services, the BIOS and the ports
 * hold the machine's lock just for their own length; memory pointers, the interrupt flag and far
 * jumps take no lock here. Interrupt handlers are C++ functions, so far_address_of gives each a
 * far address and installs it there, and jump_far can then be handed such an address.
 */
#include "platform/emulated/machine_door.h"

#include <mutex>

namespace platform {

MachineDoor::~MachineDoor() {
  // Another door may have been attached since; clearing only its own attachment leaves that one
  // working.
  if (platform::attached() == this) platform::attach(nullptr);
}

void MachineDoor::attach() { platform::attach(this); }
void MachineDoor::detach() {
  if (platform::attached() == this) platform::attach(nullptr);
}

bool MachineDoor::dos_resize(uint16_t block, uint16_t paragraphs) {
  std::lock_guard guard(machine_.lock());
  return machine_.dos().resize(block, paragraphs).ok;
}

bool MachineDoor::dos_allocate(uint16_t paragraphs, uint16_t* block) {
  std::lock_guard guard(machine_.lock());
  const pc::DosResult result = machine_.dos().allocate(paragraphs);
  // On failure the caller's variable keeps its old value.
  if (result.ok && block) *block = result.ax;
  return result.ok;
}

bool MachineDoor::dos_free(uint16_t block) {
  std::lock_guard guard(machine_.lock());
  return machine_.dos().free(block).ok;
}

void MachineDoor::dos_terminate(uint8_t return_code) {
  std::lock_guard guard(machine_.lock());
  machine_.dos().terminate(return_code);
}

uint16_t MachineDoor::program_prefix() { return machine_.dos().program_prefix(); }

uint32_t MachineDoor::program_image_bytes() { return figures_().image_bytes; }
uint16_t MachineDoor::program_stack_paragraphs() { return figures_().stack_paragraphs; }

void MachineDoor::bios_set_video_mode(uint8_t mode) {
  std::lock_guard guard(machine_.lock());
  machine_.set_video_mode(mode);
}

bool MachineDoor::bios_keystroke_waiting(uint16_t* key) {
  ++keystroke_checks_;
  // Runs before the lock is taken, so a slow hook does not hold it through this call, and a key
  // the hook delivers can still be found by this same check.
  if (keystroke_hook_) keystroke_hook_();
  std::lock_guard guard(machine_.lock());
  const auto waiting = machine_.bios().keystroke_status();
  if (waiting && key) *key = *waiting;
  return waiting.has_value();
}

// No lock here: the pointer is used after the return, when a guard would already have let go.
uint8_t* MachineDoor::linear_pointer(uint32_t linear) { return machine_.memory().at(linear); }

void MachineDoor::disable_interrupts() { machine_.disable_interrupts(); }
void MachineDoor::enable_interrupts() { machine_.enable_interrupts(); }

uint32_t MachineDoor::far_address_of(InterruptHandler handler) {
  const auto known = far_addresses_.find(handler);
  // Asking again for the same handler returns its first address and installs nothing new.
  if (known != far_addresses_.end()) return known->second;
  // The program's code lies in its image, the paragraph after its prefix;
  // give each handler its own entry there.
  const uint32_t segment = static_cast<uint32_t>(machine_.dos().program_prefix() + pc::program_prefix_paragraphs);
  // The map's size before insertion numbers the handler: the first gets offset 0100h, the second
  // 0110h. Recording it must therefore come after this line.
  const uint32_t offset = 0x0100 + 0x10 * static_cast<uint32_t>(far_addresses_.size());
  const uint32_t far_address = (segment << 16) | offset;
  std::lock_guard guard(machine_.lock());
  machine_.handlers().install(far_address, [handler] { handler(); });
  far_addresses_[handler] = far_address;
  return far_address;
}

void MachineDoor::jump_far(uint32_t far_address) { machine_.call_far(far_address); }

void MachineDoor::out8(uint16_t port, uint8_t value) {
  std::lock_guard guard(machine_.lock());
  machine_.bus().out8(port, value);
}

void MachineDoor::out16(uint16_t port, uint16_t value) {
  std::lock_guard guard(machine_.lock());
  machine_.bus().out16(port, value);
}

uint8_t MachineDoor::in8(uint16_t port) {
  std::lock_guard guard(machine_.lock());
  return machine_.bus().in8(port);
}

uint16_t MachineDoor::in16(uint16_t port) {
  std::lock_guard guard(machine_.lock());
  return machine_.bus().in16(port);
}

}  // namespace platform
