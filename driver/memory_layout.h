// The program's DOS block, in paragraphs from its start: the 256-byte prefix,
// the image, the stack, a one-paragraph gap, the 64,000-byte back buffer and
// one spare paragraph. The image's size and the stack's come from the machine
// (platform::program_image_bytes, program_stack_paragraphs): a real build's
// link decides them, the emulated PC has figures of its own.
#pragma once

#include <cstdint>

constexpr uint16_t prefix_paragraphs = 16;
constexpr uint16_t stack_paragraphs = 0x40;  // 1,024 bytes: the emulated PC keeps this stack
constexpr uint16_t stack_gap_paragraphs = 1;
constexpr uint16_t back_buffer_paragraphs = 0xFA0;  // 64,000 bytes
constexpr uint16_t back_buffer_and_spare_paragraphs = 0xFA1;

// The image's size on this machine: for the song in data/ on the emulated PC
// that is 50,276 bytes.
uint32_t program_image_bytes();
uint16_t program_image_paragraphs();

struct MemoryLayout {
  uint16_t prefix;       // the block's first paragraph
  uint16_t stack_base;   // directly after the image
  uint16_t back_buffer;  // the stack and the gap past the stack's base
  uint16_t block_paragraphs;  // what start-up resizes the block to
};

MemoryLayout memory_layout(uint16_t prefix);
