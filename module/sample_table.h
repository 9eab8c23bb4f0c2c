// Where each uploaded sample lies in the card's DRAM and how it loops. Entry
// s - 1 describes sample s; written once by the loader.
#pragma once

#include <cstdint>

#include "module/module_format.h"

struct SampleTable {
  static constexpr uint16_t entries = samples_in_31_sample_layout;
  uint32_t sample_dram_address[entries] = {};  // 24 bits used
  uint16_t sample_length[entries] = {};        // bytes; 0 when not uploaded
  uint16_t sample_volume[entries] = {};
  uint16_t sample_finetune[entries] = {};
  uint16_t sample_loop_start[entries] = {};    // bytes
  uint16_t sample_loop_length[entries] = {};   // bytes, clipped to the sample
};

extern SampleTable sample_table;
