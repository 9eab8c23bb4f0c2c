#include "module/module_loader.h"

#include <cstring>

#include "module/chunked_read.h"
#include "module/module_format.h"
#include "module/module_reader.h"
#include "module/sample_upload.h"
#include "player/song_state.h"

namespace {

// The first tag of mod_signatures that the header's four tag bytes match
// exactly (letter case included), or null.
const ModSignature* matching_signature() {
  for (const ModSignature& signature : mod_signatures)
    if (std::memcmp(&module_header[tag_offset], signature.tag, sizeof signature.tag) == 0) return &signature;
  return nullptr;
}

// The patterns run from 0 to the highest entry of all 128 orders, the ones
// past the song length included. The count is kept in 16 bits: in 8 bits a
// highest pattern of 255 would give no block at all, and the player would
// read past it.
uint16_t pattern_count() {
  uint8_t highest = 0;
  for (uint16_t i = 0; i < order_table_entries; ++i)
    if (song.order_table[i] > highest) highest = song.order_table[i];
  return static_cast<uint16_t>(highest + 1);
}

}  // namespace

void free_patterns() { dos_free(song.pattern_seg); }

bool parse_module() {
  song.master_volume = 64;
  module_read(module_header_bytes, module_header.data());
  song.channel_count = 4;

  uint16_t order_offset = order_offset_31_sample_layout;
  if (const ModSignature* signature = matching_signature()) {
    song.channel_count = signature->channel_count;
    song.master_volume = signature->master_volume;
    has_31_samples = 1;
  } else {
    module_rewind();
    module_read(old_module_header_bytes, module_header.data());
    has_31_samples = 0;
    order_offset = order_offset_15_sample_layout;
  }

  song.song_length = module_header[order_offset - 2];
  song.restart_pos = module_header[order_offset - 1];
  std::memcpy(song.order_table, &module_header[order_offset], order_table_entries);

  const uint16_t patterns = pattern_count();
  const uint32_t pattern_bytes = static_cast<uint32_t>(patterns) * pattern_bytes_per_channel * song.channel_count;
  const uint16_t paragraphs = static_cast<uint16_t>(pattern_bytes / 16);

  uint16_t block = 0;
  if (!dos_alloc(paragraphs, &block)) {
    load_status = load_status_out_of_memory;
    pan_channels();
    return false;
  }
  song.pattern_seg = block;
  read_in_chunks(pattern_bytes, block, module_read);

  if (!upload_samples()) {
    load_status = load_status_out_of_memory;
    pan_channels();
    return false;
  }
  pan_channels();
  return true;
}

bool load_module() {
  if (!module_open()) return false;
  if (!parse_module()) return false;
  module_close();
  return true;
}
