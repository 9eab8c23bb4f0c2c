// What the DOS platform's files share: the start-up's and the interrupt
// entry's variables (start.asm), the linker script's symbols (dos.ld), and
// the test builds' report.
#pragma once

#include <cstdint>

extern "C" {
extern uint16_t dos_prefix_segment;  // the program's prefix: CS = DS = SS
extern uint16_t dos_isr_depth;     // 1 while the handler runs, else 0
extern uint16_t dos_isr_pending;   // interrupts counted while it ran, not yet run
extern uint32_t dos_isr_deferred;  // interrupts that were run late, in all
extern uint8_t dos_eoi_sent;       // the entry acknowledged this run's interrupt
extern uint32_t dos_chain_target;  // where the entry jumps after this run, or 0
void dos_interrupt_entry();
void dos_interrupt_body();
[[noreturn]] void dos_main();

// From the linker script.
extern uint8_t image_start[], image_end[];
extern uint8_t stack_bottom[], stack_top[];
extern uint8_t isr_stack_bottom[], isr_stack_top[];
}

namespace dos {

// The card's base port of this build (0x210 unless the build says otherwise).
#ifndef DOS_CARD_PORT
#define DOS_CARD_PORT 0x210
#endif
constexpr uint16_t card_port = DOS_CARD_PORT;

// Linear address of the program's segment, the base of every flat pointer.
inline uint32_t program_base() { return static_cast<uint32_t>(dos_prefix_segment) << 4; }

// Prints a '$'-terminated message through DOS (interrupt 21h, AH = 09h).
void print(const char* message);
// Reads the byte at a linear address below or above the program.
uint8_t peek8(uint32_t linear);
uint32_t peek32(uint32_t linear);

// Test builds only (DOS_REPORT): counted per interrupt, and the report that
// goes to the debug console port 0xE9 when the program ends.
#if defined(DOS_REPORT) || defined(DOS_MEASURE_TICKS)
void report_interrupt();
bool report_keystroke_check();  // true: this build stops the loop here
void report_exit();
#else
inline void report_interrupt() {}
inline bool report_keystroke_check() { return false; }
inline void report_exit() {}
#endif

// The measuring build for QEMU (DOS_PROFILE, frame_profile.cpp): the
// handler's calls and port accesses, counted.
struct ProfileCounts {
  uint32_t port_accesses = 0;
  uint32_t settling_reads = 0;  // reads of the card's base port
  uint32_t handler_calls = 0;
  uint32_t handler_instructions = 0;
  uint32_t slowest_call = 0;
  uint32_t calls_of_kind[2] = {};  // only the end of interrupt; card traffic
  uint32_t instructions_of_kind[2] = {};
  uint32_t accesses_of_kind[2] = {};
  uint32_t settling_of_kind[2] = {};
};
#ifdef DOS_PROFILE
extern ProfileCounts profile;
void profile_handler_call(void (*handler)());
[[noreturn]] void profile_main();
inline void profile_port_access(uint16_t port, bool read) {
  ++profile.port_accesses;
  if (read && port == card_port) ++profile.settling_reads;
}
#else
inline void profile_port_access(uint16_t, bool) {}
#endif

}  // namespace dos
