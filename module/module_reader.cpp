/*
 * Serves sequential reads out of module_image: module_read moves the shared read_pos forward,
 * module_rewind puts it back to 0, and open and close leave it alone.
 */
#include "module/module_reader.h"

#include "module/module_image.h"

bool module_open() { return true; }

bool module_read(uint16_t count, uint8_t* destination) {
  // The smaller of the two, so that an image_size above the array's size cannot index past it.
  const uint16_t end = module_image.image_size < module_image.bytes.size()
                           ? module_image.image_size
                           : static_cast<uint16_t>(module_image.bytes.size());
  bool complete = true;
  for (uint16_t i = 0; i < count; ++i) {
    if (module_image.read_pos < end) {
      destination[i] = module_image.bytes[module_image.read_pos];
      ++module_image.read_pos;
    } else {
      destination[i] = 0;
      complete = false;
    }
  }
  return complete;
}

bool module_rewind() {
  module_image.read_pos = 0;
  return true;
}

bool module_close() { return true; }
