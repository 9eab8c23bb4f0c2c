// The module the program carries in its own initialised data: the file byte
// for byte, behind a read position. Only the reader (module_reader.h) uses it.
#pragma once

#include <array>
#include <cstdint>

// carried_module_bytes, from the module file, and carried_module_capacity
#include "data/carried_module_size.h"

// Room for carried_module_capacity bytes, of which image_size are the module.
struct ModuleImage {
  uint16_t read_pos = 0;  // the next module byte to read
  uint16_t image_size = carried_module_bytes;
  std::array<uint8_t, carried_module_capacity> bytes = {};
};

extern ModuleImage module_image;
