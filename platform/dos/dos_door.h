// The DOS door's own face, besides platform.h: what the DOS program's host
// (dos/) and the door's files share. The start-up's and the interrupt
// entry's variables (start.asm), the linker script's symbols (dos.ld), and
// the few services that only the real PC has.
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
// The DOS program's host (dos/): start.asm calls it once the processor is
// checked and flat real mode is on. It never returns.
[[noreturn]] void dos_main();

// From the linker script.
extern uint8_t image_start[], image_end[];
extern uint8_t stack_bottom[], stack_top[];
extern uint8_t isr_stack_bottom[], isr_stack_top[];
}

namespace dos {

// Linear address of the program's segment, the base of every flat pointer.
inline uint32_t program_base() { return static_cast<uint32_t>(dos_prefix_segment) << 4; }

// Prints a '$'-terminated message through DOS (interrupt 21h, AH = 09h).
void print(const char* message);
// Writes `length` bytes to a DOS handle (interrupt 21h, AH = 40h): text that
// may hold a '$'.
constexpr uint16_t standard_output = 1;
constexpr uint16_t standard_error = 2;  // the console, whatever the redirection
void write(uint16_t handle, const char* text, uint16_t length);
// The keyboard through the BIOS (interrupt 16h), unwatched by the test
// builds: AH = 01h, is a key waiting; AH = 00h, take it (waits for one).
bool bios_key_waiting();
uint16_t bios_take_key();
// Interrupt 10h: AH = 0Fh, the current video mode; AX = 1A00h, the display
// combination (true when the BIOS knows the call: a VGA's BIOS; the active
// display's code in `active_display`).
constexpr uint8_t text_mode = 0x03;
uint8_t bios_video_mode();
bool bios_display_combination(uint8_t* active_display);
// Reads the byte at a linear address below or above the program.
uint8_t peek8(uint32_t linear);
uint32_t peek32(uint32_t linear);

// Where the card answers, as its jumpers would set it: the accesses that the
// program makes to the card's two port ranges at `system_base` (base + 0 to
// 0Fh and base + 100h to 107h) go to the same offsets from `card_base`;
// every other port is left as it is. Until this is called, nothing moves.
void place_card(uint16_t system_base, uint16_t card_base);

}  // namespace dos
