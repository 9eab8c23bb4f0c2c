// The second half of loading: every sample's bytes into the card's DRAM,
// where they lie and how they loop into the SampleTable, and each channel's
// voice to its side of the stereo picture.
#pragma once

#include <array>
#include <cstdint>

constexpr uint16_t staging_paragraphs = 0x1000;  // 65,536 bytes
constexpr uint32_t card_dram_bytes = 0x100000;   // 1 MiB; addresses wrap beyond it
// The longest sample whose length in bytes fits the table's 16 bits.
constexpr uint16_t longest_sample_words = 32767;

// The DOS block each sample passes through on its way to the card; held only
// during the upload.
extern uint16_t staging_seg;
// The next free DRAM byte (24 bits).
extern uint32_t dram_next;

// Pan positions (register 0x0C: 3 left, 12 right) per channel, one row per
// channel count 4, 6 and 8.
inline constexpr std::array<std::array<uint8_t, 16>, 3> pan_table = {{
    {3, 12, 12, 3},
    {3, 3, 12, 12, 12, 3},
    {3, 3, 12, 12, 12, 12, 3, 3},
}};

// Reads the samples that follow the pattern data, in header order, and sets
// load_status to loaded. Fails, uploading nothing, when the staging block
// cannot be had.
bool upload_samples();
// Voice k gets channel k's pan position.
void pan_channels();
