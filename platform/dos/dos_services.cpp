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

// The DOS machine's own way back (the emulated PC's exit leaves mode 13h and
// the key in the buffer, as the system does): the keys still waiting are
// taken, so that none becomes the first character of the next command, and
// the 80-column text mode comes back, unless the screen is in it already (a
// refusal or a notice stays readable).
void dos_terminate(uint8_t return_code) {
  door_watch::terminating(return_code);
  while (dos::bios_key_waiting()) dos::bios_take_key();
  if (dos::bios_video_mode() != dos::text_mode) bios_set_video_mode(dos::text_mode);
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

void write(uint16_t handle, const char* text, uint16_t length) {
  uint16_t ax = 0x4000;
  asm volatile("int $0x21"
               : "+a"(ax)
               : "b"(handle), "c"(length), "d"(static_cast<uint16_t>(reinterpret_cast<uint32_t>(text)))
               : "esi", "edi", "memory", "cc");
}

bool bios_key_waiting() {
  uint16_t ax = 0x0100;
  bool none;
  asm volatile("int $0x16" : "+a"(ax), "=@ccz"(none) : : "ebx", "ecx", "edx", "esi", "edi", "memory");
  return !none;
}

uint16_t bios_take_key() {
  uint16_t ax = 0x0000;
  asm volatile("int $0x16" : "+a"(ax) : : "ebx", "ecx", "edx", "esi", "edi", "memory", "cc");
  return ax;
}

uint8_t bios_video_mode() {
  uint16_t ax = 0x0F00;
  asm volatile("pushl %%ebp\n\tint $0x10\n\tpopl %%ebp" : "+a"(ax) : : "ebx", "ecx", "edx", "esi", "edi", "memory", "cc");
  return static_cast<uint8_t>(ax & 0x7F);  // bit 7: the mode was set without clearing
}

bool bios_display_combination(uint8_t* active_display) {
  uint16_t ax = 0x1A00;
  uint16_t bx = 0;
  asm volatile("pushl %%ebp\n\tint $0x10\n\tpopl %%ebp" : "+a"(ax), "+b"(bx) : : "ecx", "edx", "esi", "edi", "memory", "cc");
  *active_display = static_cast<uint8_t>(bx & 0xFF);
  return (ax & 0xFF) == 0x1A;
}

void print(const char* message) {
  asm volatile("int $0x21"
               :
               : "a"(static_cast<uint16_t>(0x0900)), "d"(static_cast<uint16_t>(reinterpret_cast<uint32_t>(message)))
               : "ebx", "ecx", "esi", "edi", "memory");
}

}  // namespace dos
