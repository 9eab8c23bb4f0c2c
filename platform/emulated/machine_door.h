// The platform door opened onto an emulated machine: what the program asks of
// DOS, the BIOS, memory, the interrupt flag and the ports reaches pc::Machine.
// The door knows nothing of the program: the figures of its memory layout
// come from the host that loaded it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "pc/machine.h"
#include "platform/emulated/backend.h"

namespace platform {

// The program's own figures for its layout on this machine (what
// program_image_bytes and program_stack_paragraphs answer).
struct ProgramFigures {
  uint32_t image_bytes = 0;
  uint16_t stack_paragraphs = 0;
};
// Asked when the program asks, so that it sees the image as it is loaded then.
using ProgramFiguresSource = ProgramFigures (*)();

class MachineDoor : public Backend {
 public:
  MachineDoor(pc::Machine& machine, ProgramFiguresSource figures) : machine_(machine), figures_(figures) {}
  ~MachineDoor() override;
  // Puts this door behind the platform functions (one door at a time).
  void attach();
  void detach();

  // Runs at every keystroke check, before the buffer is looked at: where the
  // host shows the frame, pumps its events and lets time pass.
  void set_keystroke_hook(std::function<void()> hook) { keystroke_hook_ = std::move(hook); }
  uint64_t keystroke_checks() const { return keystroke_checks_; }

  bool dos_resize(uint16_t block, uint16_t paragraphs) override;
  bool dos_allocate(uint16_t paragraphs, uint16_t* block) override;
  bool dos_free(uint16_t block) override;
  void dos_terminate(uint8_t return_code) override;
  uint16_t program_prefix() override;
  uint32_t program_image_bytes() override;
  uint16_t program_stack_paragraphs() override;
  void bios_set_video_mode(uint8_t mode) override;
  bool bios_keystroke_waiting(uint16_t* key) override;
  uint8_t* linear_pointer(uint32_t linear) override;
  void disable_interrupts() override;
  void enable_interrupts() override;
  uint32_t far_address_of(InterruptHandler handler) override;
  void jump_far(uint32_t far_address) override;
  void out8(uint16_t port, uint8_t value) override;
  void out16(uint16_t port, uint16_t value) override;
  uint8_t in8(uint16_t port) override;
  uint16_t in16(uint16_t port) override;

 private:
  pc::Machine& machine_;
  ProgramFiguresSource figures_;
  std::function<void()> keystroke_hook_;
  uint64_t keystroke_checks_ = 0;
  std::map<InterruptHandler, uint32_t> far_addresses_;
};

}  // namespace platform
