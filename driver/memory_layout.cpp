/*
 * Places the stack and back buffer one after another behind the image, as segment numbers.
 */
#include "driver/memory_layout.h"

#include "platform/platform.h"

uint32_t program_image_bytes() { return platform::program_image_bytes(); }

// Rounds up so that a partly filled last paragraph counts whole: 50,276 bytes take 3,143
// paragraphs.
uint16_t program_image_paragraphs() { return static_cast<uint16_t>((program_image_bytes() + 15) / 16); }

MemoryLayout memory_layout(uint16_t prefix) {
  MemoryLayout layout{};
  layout.prefix = prefix;
  layout.stack_base = static_cast<uint16_t>(prefix + prefix_paragraphs + program_image_paragraphs());
  layout.back_buffer =
      static_cast<uint16_t>(layout.stack_base + platform::program_stack_paragraphs() + stack_gap_paragraphs);
  layout.block_paragraphs = static_cast<uint16_t>(layout.back_buffer - prefix + back_buffer_and_spare_paragraphs);
  return layout;
}
