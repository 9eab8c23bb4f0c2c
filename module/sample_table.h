// Where each uploaded sample lies in the card's DRAM and how it loops. Entry
// s - 1 describes sample s; written once by the loader.
#pragma once

#include <cstdint>

struct SampleTable {
  uint32_t sample_dram_address[31] = {};  // 24 bits used
  uint16_t sample_length[31] = {};        // bytes; 0 when not uploaded
  uint16_t sample_volume[31] = {};
  uint16_t sample_finetune[31] = {};
  uint16_t sample_loop_start[31] = {};    // bytes
  uint16_t sample_loop_length[31] = {};   // bytes, clipped to the sample
};

extern SampleTable sample_table;
