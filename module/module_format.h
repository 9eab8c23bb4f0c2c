// The module file's layout: its two headers, the sample headers inside them,
// the format tags, and the pattern cells. Fields of more than one byte are
// big-endian.
#pragma once

#include <array>
#include <cstdint>

// The 31-sample layout: title, 31 sample headers, song length, restart
// position, 128 orders and the format tag; then the patterns.
constexpr uint16_t module_header_bytes = 1084;
// The older 15-sample layout has no tag; its patterns start here.
constexpr uint16_t old_module_header_bytes = 600;
constexpr uint16_t samples_in_31_sample_layout = 31;
constexpr uint16_t samples_in_15_sample_layout = 15;

constexpr uint16_t tag_offset = 1080;
// The song length and restart position are the two bytes before the orders.
constexpr uint16_t order_offset_31_sample_layout = 952;
constexpr uint16_t order_offset_15_sample_layout = 472;
constexpr uint16_t order_table_entries = 128;

// Sample header s (0-based) starts at sample_header_offset + s * 30.
constexpr uint16_t sample_header_offset = 20;
constexpr uint16_t sample_header_bytes = 30;
namespace sample_field {
constexpr uint16_t length = 22;  // words
constexpr uint16_t finetune = 24;
constexpr uint16_t volume = 25;
constexpr uint16_t loop_start = 26;  // words (31 samples) or bytes (15)
constexpr uint16_t loop_length = 28;
}  // namespace sample_field

// A pattern: 64 rows, each one 4-byte cell per channel.
constexpr uint16_t rows_per_pattern = 64;
constexpr uint16_t bytes_per_cell = 4;
constexpr uint16_t pattern_bytes_per_channel = rows_per_pattern * bytes_per_cell;

struct ModSignature {
  char tag[4];
  uint16_t channel_count;
  uint16_t master_volume;
};

// Searched in this order; a module that matches none has 15 samples.
inline constexpr std::array<ModSignature, 5> mod_signatures = {{
    {{'M', '.', 'K', '.'}, 4, 64},
    {{'F', 'L', 'T', '4'}, 4, 64},
    {{'6', 'C', 'H', 'N'}, 6, 48},
    {{'8', 'C', 'H', 'N'}, 8, 32},
    {{'O', 'C', 'T', 'A'}, 8, 32},
}};
