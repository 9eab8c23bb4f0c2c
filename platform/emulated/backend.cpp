// The platform door as the emulated PC's hosts open it: every call forwards
// to the attached machine.
#include "platform/emulated/backend.h"

namespace platform {

namespace {
// Null until a host attaches. The forwarders below use it without a check, so a machine must be
// attached before the first platform call and stay attached until the last.
Backend* machine = nullptr;
}

// Replaces whatever was attached before and takes no ownership: the backend must outlive its time
// here, or be detached first.
void attach(Backend* backend) { machine = backend; }
Backend* attached() { return machine; }

bool dos_resize(uint16_t block, uint16_t paragraphs) { return machine->dos_resize(block, paragraphs); }
bool dos_allocate(uint16_t paragraphs, uint16_t* block) { return machine->dos_allocate(paragraphs, block); }
bool dos_free(uint16_t block) { return machine->dos_free(block); }
void dos_terminate(uint8_t return_code) { machine->dos_terminate(return_code); }
uint16_t program_prefix() { return machine->program_prefix(); }
uint32_t program_image_bytes() { return machine->program_image_bytes(); }
uint16_t program_stack_paragraphs() { return machine->program_stack_paragraphs(); }

void bios_set_video_mode(uint8_t mode) { machine->bios_set_video_mode(mode); }
bool bios_keystroke_waiting(uint16_t* key) { return machine->bios_keystroke_waiting(key); }

uint8_t* paragraph_pointer(uint16_t paragraph) {
  // Paragraph 0xA000 becomes linear 0xA0000, the address that vga_frame_buffer asks for directly.
  return machine->linear_pointer(static_cast<uint32_t>(paragraph) << 4);
}
uint8_t* vga_frame_buffer() { return machine->linear_pointer(0xA0000); }

uint16_t peek16(uint32_t linear) {
  const uint8_t* p = machine->linear_pointer(linear);
  // The low byte comes first, as on the PC. Joining single bytes gives the same word whatever the
  // host's byte order or alignment: 34h, 12h reads as 1234h.
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

void poke16(uint32_t linear, uint16_t value) {
  uint8_t* p = machine->linear_pointer(linear);
  // The cast keeps the low eight bits, so 1234h is stored as 34h, then 12h, the order peek16
  // expects.
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
}

void disable_interrupts() { machine->disable_interrupts(); }
void enable_interrupts() { machine->enable_interrupts(); }
uint32_t far_address_of(InterruptHandler handler) { return machine->far_address_of(handler); }
void jump_far(uint32_t far_address) { machine->jump_far(far_address); }

void out8(uint16_t port, uint8_t value) { machine->out8(port, value); }
void out16(uint16_t port, uint16_t value) { machine->out16(port, value); }
uint8_t in8(uint16_t port) { return machine->in8(port); }
uint16_t in16(uint16_t port) { return machine->in16(port); }

}  // namespace platform
