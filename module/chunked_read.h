// Moving more bytes from the module than one read can: a read takes at most
// 65,535 bytes, and a DOS block of 64 KB or more is reached paragraph by
// paragraph.
#pragma once

#include <cstdint>

#include "platform/platform.h"

constexpr uint16_t paragraphs_per_64k = 0x1000;

// Reads `size` bytes into memory from paragraph `segment` on, with `read`
// (module_read, or a stand-in that watches the reads). Every whole 64 KB goes
// as 65,535 bytes and then 1 byte into its last byte, the destination moving
// on by 4,096 paragraphs; the rest follows in one read when there is any.
template <typename Read>
void read_in_chunks(uint32_t size, uint16_t segment, Read read) {
  for (uint32_t chunk = 0; chunk < (size >> 16); ++chunk) {
    uint8_t* base = platform::paragraph_pointer(segment);
    read(static_cast<uint16_t>(0xFFFF), base);
    read(static_cast<uint16_t>(1), base + 0xFFFF);
    segment = static_cast<uint16_t>(segment + paragraphs_per_64k);
  }
  const uint16_t rest = static_cast<uint16_t>(size & 0xFFFF);
  if (rest != 0) read(rest, platform::paragraph_pointer(segment));
}
