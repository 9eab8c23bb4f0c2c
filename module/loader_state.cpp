/*
 * Holds the loader's shared results and passes its DOS memory calls straight on to the platform
 * layer.
 */
#include "module/loader_state.h"

#include "platform/platform.h"

std::array<uint8_t, module_header_bytes> module_header = {};
uint8_t has_31_samples = 0;
uint16_t load_status = load_status_loaded;

bool dos_alloc(uint16_t paragraphs, uint16_t* block) { return platform::dos_allocate(paragraphs, block); }
void dos_free(uint16_t block) { platform::dos_free(block); }
