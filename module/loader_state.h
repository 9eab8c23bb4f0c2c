// What loading leaves behind for its own steps and for start-up: the header
// as read, which sample layout it has, the outcome, and the DOS memory calls
// that the loader's blocks go through.
#pragma once

#include <array>
#include <cstdint>

#include "module/module_format.h"

constexpr uint16_t load_status_loaded = 0;
constexpr uint16_t load_status_out_of_memory = 3;

extern std::array<uint8_t, module_header_bytes> module_header;
extern uint8_t has_31_samples;  // 1: 31-sample layout, 0: 15-sample layout
extern uint16_t load_status;

// DOS memory, in paragraphs.
bool dos_alloc(uint16_t paragraphs, uint16_t* block);
void dos_free(uint16_t block);
