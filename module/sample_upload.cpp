#include "module/sample_upload.h"

#include "card/gus.h"
#include "card/gus_registers.h"
#include "module/loader_state.h"
#include "module/module_format.h"
#include "module/module_reader.h"
#include "module/sample_table.h"
#include "platform/platform.h"
#include "player/song_state.h"

uint16_t staging_seg = 0;
uint32_t dram_next = 0;

namespace {

// A sample of 2 words or less is silence by convention; it is not uploaded.
constexpr uint16_t empty_sample_words = 2;

uint16_t big_endian16(const uint8_t* field) { return static_cast<uint16_t>((field[0] << 8) | field[1]); }

// Passes over the bytes of a sample that is not uploaded, so that the next
// sample's data is read from where it lies.
void skip_module_bytes(uint32_t count, uint8_t* staging) {
  while (count > 0) {
    const uint16_t chunk = count > 0xFFFF ? static_cast<uint16_t>(0xFFFF) : static_cast<uint16_t>(count);
    module_read(chunk, staging);
    count -= chunk;
  }
}

// Each byte with its full DRAM address; the last byte once more behind the
// sample, for the card's interpolation with the byte after the end.
void write_to_dram(const uint8_t* bytes, uint16_t count) {
  for (uint16_t i = 0; i < count; ++i) gus_dram_write(dram_next + i, bytes[i]);
  gus_dram_write(dram_next + count, bytes[count - 1]);
  dram_next += static_cast<uint32_t>(count) + 1;
}

// A loop that runs past the sample's end is cut at the end; a loop that
// starts at or past the end is no loop at all. The sums are taken in 32 bits:
// in 16 they could wrap and let a huge loop through.
void store_loop(uint16_t index, uint32_t start, uint32_t length) {
  const uint16_t sample_bytes = sample_table.sample_length[index];
  if (start >= sample_bytes) {
    start = sample_bytes;
    length = 0;
  } else if (start + length > sample_bytes) {
    length = sample_bytes - start;
  }
  sample_table.sample_loop_start[index] = static_cast<uint16_t>(start);
  sample_table.sample_loop_length[index] = static_cast<uint16_t>(length);
}

void upload_sample(uint16_t index, uint8_t* staging) {
  const uint8_t* header = &module_header[sample_header_offset + index * sample_header_bytes];
  sample_table.sample_length[index] = 0;

  const uint16_t words = big_endian16(header + sample_field::length);
  const uint32_t bytes = static_cast<uint32_t>(words) * 2;
  // Too long for the 16-bit length, or past the card's memory: left out like
  // an empty sample.
  const bool uploads = words > empty_sample_words && words <= longest_sample_words &&
                       dram_next + bytes + 1 <= card_dram_bytes;
  if (uploads) {
    const uint16_t n = static_cast<uint16_t>(bytes);
    sample_table.sample_length[index] = n;
    module_read(n, staging);
    sample_table.sample_dram_address[index] = dram_next;
    write_to_dram(staging, n);
  } else {
    skip_module_bytes(bytes, staging);
  }

  // Finetune is a 4-bit field; the high nibble would select no period row.
  sample_table.sample_finetune[index] = header[sample_field::finetune] & 0x0F;
  sample_table.sample_volume[index] = header[sample_field::volume];

  uint32_t loop_start = big_endian16(header + sample_field::loop_start);
  uint32_t loop_length = big_endian16(header + sample_field::loop_length);
  if (has_31_samples) {
    loop_start *= 2;
    loop_length *= 2;
  }
  store_loop(index, loop_start, loop_length);
}

}  // namespace

bool upload_samples() {
  const uint16_t samples = has_31_samples ? samples_in_31_sample_layout : samples_in_15_sample_layout;
  if (!dos_alloc(staging_paragraphs, &staging_seg)) return false;
  uint8_t* staging = platform::paragraph_pointer(staging_seg);

  dram_next = 0;
  for (uint16_t index = 0; index < samples; ++index) upload_sample(index, staging);

  dos_free(staging_seg);
  load_status = load_status_loaded;
  return true;
}

void pan_channels() {
  const uint16_t row = static_cast<uint16_t>(song.channel_count / 2 - 2);
  for (uint16_t channel = 0; channel < song.channel_count; ++channel) {
    gus_select_voice(static_cast<uint8_t>(channel));
    gus_write8(gus::reg_pan_position, pan_table[row][channel]);
  }
}
