// The program's DOS block, in paragraphs from its start: the 256-byte prefix,
// the image, a 1,024-byte stack, a one-paragraph gap, the 64,000-byte back
// buffer and one spare paragraph.
#pragma once

#include <cstdint>

constexpr uint16_t prefix_paragraphs = 16;
constexpr uint16_t stack_paragraphs = 0x40;
constexpr uint16_t stack_to_back_buffer_paragraphs = 0x41;  // stack and gap
constexpr uint16_t back_buffer_paragraphs = 0xFA0;          // 64,000 bytes
constexpr uint16_t back_buffer_and_spare_paragraphs = 0xFA1;

// The image's size on the emulated PC: 18,648 bytes that stand for the
// program's code and data there (a figure of the emulated PC's own; a
// real-mode build is larger and takes its figure from its link), plus the
// carried module with its two header words; 50,276 bytes for the song in
// data/.
constexpr uint32_t image_bytes_besides_module = 18'648;
uint32_t program_image_bytes();
uint16_t program_image_paragraphs();

struct MemoryLayout {
  uint16_t prefix;       // the block's first paragraph
  uint16_t stack_base;   // directly after the image
  uint16_t back_buffer;  // 0x41 paragraphs past the stack's base
  uint16_t block_paragraphs;  // what start-up resizes the block to
};

MemoryLayout memory_layout(uint16_t prefix);
