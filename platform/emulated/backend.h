// What stands behind the platform door on the emulated PC. The host attaches
// one machine before the program runs; every platform call forwards to it
// (backend.cpp). A class, so that tests can watch the door's calls.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace platform {

class Backend {
 public:
  virtual ~Backend() = default;
  virtual bool dos_resize(uint16_t block, uint16_t paragraphs) = 0;
  virtual bool dos_allocate(uint16_t paragraphs, uint16_t* block) = 0;
  virtual bool dos_free(uint16_t block) = 0;
  virtual void dos_terminate(uint8_t return_code) = 0;
  virtual uint16_t program_prefix() = 0;
  virtual uint32_t program_image_bytes() = 0;
  virtual uint16_t program_stack_paragraphs() = 0;
  virtual void bios_set_video_mode(uint8_t mode) = 0;
  virtual bool bios_keystroke_waiting(uint16_t* key) = 0;
  virtual uint8_t* linear_pointer(uint32_t linear) = 0;
  virtual void disable_interrupts() = 0;
  virtual void enable_interrupts() = 0;
  virtual uint32_t far_address_of(InterruptHandler handler) = 0;
  virtual void jump_far(uint32_t far_address) = 0;
  virtual void out8(uint16_t port, uint8_t value) = 0;
  virtual void out16(uint16_t port, uint16_t value) = 0;
  virtual uint8_t in8(uint16_t port) = 0;
  virtual uint16_t in16(uint16_t port) = 0;
};

// Attach (or, with null, detach) the machine behind the door.
void attach(Backend* backend);
Backend* attached();

}  // namespace platform
