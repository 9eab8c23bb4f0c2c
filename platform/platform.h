// The system's one door to the machine: DOS, BIOS, VGA memory, the interrupt
// vector and flag, and port I/O. Behind it stands one machine per build: on
// the real PC (platform/dos/) these are interrupt calls and in/out
// instructions; on the emulated PC (platform/emulated/) they forward to the
// attached machine.
#pragma once

#include <cstdint>

// The program's entry, which the machine's start-up calls once the machine
// is ready: defined by the program (driver/), never returns on DOS.
void program_main();

namespace platform {

// DOS memory services (interrupt 21h). Blocks and sizes are in paragraphs.
bool dos_resize(uint16_t block, uint16_t paragraphs);     // AH = 4Ah
bool dos_allocate(uint16_t paragraphs, uint16_t* block);  // AH = 48h
bool dos_free(uint16_t block);                            // AH = 49h
// AH = 4Ch. Ends the program's run: nothing after it may touch the machine.
void dos_terminate(uint8_t return_code);
// The paragraph of the program's segment prefix (where its block starts).
uint16_t program_prefix();

// The program's own figures for its memory layout: the image's bytes (code,
// data and the carried module), and the paragraphs kept for the stack after
// it. They differ between machines: a real build's come from its link.
uint32_t program_image_bytes();
uint16_t program_stack_paragraphs();

// BIOS services.
void bios_set_video_mode(uint8_t mode);  // interrupt 10h, AH = 00h
// Interrupt 16h, AH = 01h: true (zero flag clear) when a key is waiting; the
// key stays in the buffer. `key` may be null.
bool bios_keystroke_waiting(uint16_t* key);

// Real-mode memory.
uint8_t* paragraph_pointer(uint16_t paragraph);  // segment:0000
uint8_t* vga_frame_buffer();                     // A000:0000, 64,000 bytes
uint16_t peek16(uint32_t linear);
void poke16(uint32_t linear, uint16_t value);

// The interrupt flag.
void disable_interrupts();  // cli
void enable_interrupts();   // sti

// Far addresses (segment << 16 | offset) of interrupt handlers.
using InterruptHandler = void (*)();
uint32_t far_address_of(InterruptHandler handler);
// Far jump to a handler, with the interrupt's return frame still in place:
// the handler runs as if the interrupt had come to it directly.
void jump_far(uint32_t far_address);

// Port I/O: each access happens once, in program order.
void out8(uint16_t port, uint8_t value);
void out16(uint16_t port, uint16_t value);
uint8_t in8(uint16_t port);
uint16_t in16(uint16_t port);

}  // namespace platform
