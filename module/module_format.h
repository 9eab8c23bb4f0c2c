// The module file's layout: its two headers, the sample headers inside them,
// the format tags, and the pattern cells with their effect numbers. Fields of more than one byte are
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

// A cell's effect: byte 2's low nibble, with byte 3 its parameter. The
// player's effect tables are indexed by these numbers.
constexpr uint8_t effect_arpeggio = 0x0;
constexpr uint8_t effect_porta_up = 0x1;
constexpr uint8_t effect_porta_down = 0x2;
constexpr uint8_t effect_tone_porta = 0x3;
constexpr uint8_t effect_vibrato = 0x4;
constexpr uint8_t effect_tone_porta_volume_slide = 0x5;
constexpr uint8_t effect_vibrato_volume_slide = 0x6;
// 0x7 and 0x8 (tremolo, panning in other players) do nothing here.
constexpr uint8_t effect_sample_offset = 0x9;
constexpr uint8_t effect_volume_slide = 0xA;
constexpr uint8_t effect_position_jump = 0xB;
constexpr uint8_t effect_set_volume = 0xC;
constexpr uint8_t effect_pattern_break = 0xD;
constexpr uint8_t effect_extended = 0xE;  // the parameter's high nibble is one of the extended_ numbers below
constexpr uint8_t effect_speed_or_tempo = 0xF;
// Effects 0 to 6 move the pitch on the ticks of their row; the others leave it.
constexpr uint8_t last_pitch_effect = effect_vibrato_volume_slide;

// The extended effect's number (the parameter's high nibble); the low
// nibble is its own parameter.
constexpr uint8_t extended_fine_porta_up = 0x1;
constexpr uint8_t extended_fine_porta_down = 0x2;
constexpr uint8_t extended_retrigger = 0x9;
constexpr uint8_t extended_fine_volume_up = 0xA;
constexpr uint8_t extended_fine_volume_down = 0xB;
constexpr uint8_t extended_note_cut = 0xC;
constexpr uint8_t extended_note_delay = 0xD;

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
