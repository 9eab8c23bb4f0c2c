// Loading the carried module: format detection, the song's order table and
// its patterns into a DOS block, then the samples (sample_upload.h) and the
// channels' panning.
#pragma once

#include <array>
#include <cstdint>

// The 31-sample layout's header: title, 31 sample headers, song length,
// restart position, 128 orders and the format tag.
constexpr uint16_t module_header_bytes = 1084;
// The 15-sample layout has no tag; its pattern data starts here.
constexpr uint16_t old_module_header_bytes = 600;
constexpr uint16_t sample_header_offset = 20;
constexpr uint16_t sample_header_bytes = 30;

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

constexpr uint16_t load_status_loaded = 0;
constexpr uint16_t load_status_out_of_memory = 3;

extern std::array<uint8_t, module_header_bytes> module_header;
extern uint8_t has_31_samples;  // 1: 31-sample layout, 0: 15-sample layout
extern uint16_t load_status;

// Run once at start-up, after card_init and song_reset. On failure
// load_status tells why.
bool load_module();
// The body of load_module, between open and close.
bool parse_module();
// Releases the pattern block. The block lives until exit; nothing calls this.
void free_patterns();

// DOS memory, in paragraphs.
bool dos_alloc(uint16_t paragraphs, uint16_t* block);
void dos_free(uint16_t block);
