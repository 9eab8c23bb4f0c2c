// DOS's and the BIOS's services through their interrupts. DOS and the BIOS
// may use any general register, so each call names them all as clobbered;
// ES is saved around the calls that take a segment in it, since the program's
// string moves rely on ES = DS.
#include "platform/dos/dos_door.h"
#include "platform/dos/door_watch.h"
#include "platform/platform.h"

namespace platform {

bool dos_resize(uint16_t block, uint16_t paragraphs) {
  uint16_t ax = 0x4A00;
  uint16_t bx = paragraphs;
  bool failed;
  asm volatile("pushw %%es\n\tmovw %w[block], %%es\n\tint $0x21\n\tpopw %%es"
               : "+a"(ax), "+b"(bx), "=@ccc"(failed)
               : [block] "c"(block)
               : "edx", "esi", "edi", "memory");
  return !failed;
}

bool dos_allocate(uint16_t paragraphs, uint16_t* block) {
  uint16_t ax = 0x4800;
  uint16_t bx = paragraphs;
  bool failed;
  asm volatile("int $0x21" : "+a"(ax), "+b"(bx), "=@ccc"(failed) : : "ecx", "edx", "esi", "edi", "memory");
  if (failed) return false;
  *block = ax;
  return true;
}

bool dos_free(uint16_t block) {
  uint16_t ax = 0x4900;
  bool failed;
  asm volatile("pushw %%es\n\tmovw %w[block], %%es\n\tint $0x21\n\tpopw %%es"
               : "+a"(ax), "=@ccc"(failed)
               : [block] "c"(block)
               : "ebx", "edx", "esi", "edi", "memory");
  return !failed;
}

void dos_terminate(uint8_t return_code) {
  door_watch::terminating(return_code);
  asm volatile("int $0x21" : : "a"(static_cast<uint16_t>(0x4C00 | return_code)) : "memory");
  __builtin_unreachable();
}

uint16_t program_prefix() { return dos_prefix_segment; }

void bios_set_video_mode(uint8_t mode) {
  // Some video BIOSes change BP as well.
  asm volatile("pushl %%ebp\n\tint $0x10\n\tpopl %%ebp"
               :
               : "a"(static_cast<uint16_t>(mode))
               : "ebx", "ecx", "edx", "esi", "edi", "memory");
}

bool bios_keystroke_waiting(uint16_t* key) {
  if (door_watch::keystroke_check_ends_loop()) return true;
  uint16_t ax = 0x0100;
  bool none;
  asm volatile("int $0x16" : "+a"(ax), "=@ccz"(none) : : "ebx", "ecx", "edx", "esi", "edi", "memory");
  if (none) return false;
  if (key) *key = ax;
  return true;
}

}  // namespace platform

namespace dos {

void print(const char* message) {
  asm volatile("int $0x21"
               :
               : "a"(static_cast<uint16_t>(0x0900)), "d"(static_cast<uint16_t>(reinterpret_cast<uint32_t>(message)))
               : "ebx", "ecx", "esi", "edi", "memory");
}

}  // namespace dos
