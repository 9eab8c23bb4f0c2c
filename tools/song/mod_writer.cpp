/*
 * Checks a Module and lays it out as bytes: a fixed header of 1084 bytes, then the patterns, then
 * the sample data. The header is zero-filled first and its fields are put at fixed offsets, while
 * patterns and samples are appended, so their order in the code is their order in the file. Inputs
 * in bytes are halved into big-endian words on the way. A value that fails a check throws, and no
 * partial result is returned.
 */
#include "tools/song/mod_writer.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace song {

namespace {

constexpr size_t header_bytes = 1084;
constexpr size_t sample_header_bytes = 30;
constexpr size_t first_sample_header = 20;
constexpr size_t song_length_offset = 950;
constexpr size_t order_table_offset = 952;
constexpr size_t tag_offset = 1080;
// 64 rows of 4 cells at 4 bytes each make 1024 bytes.
constexpr size_t pattern_bytes = rows_per_pattern * channels_per_row * 4;

// Copies no terminator. Shorter text keeps the zeros already in the buffer as padding, and text of
// exactly width bytes fills the field.
void put_text(std::vector<uint8_t>& out, size_t at, const std::string& text, size_t width,
              const char* what)
{
    if (text.size() > width) {
        throw std::runtime_error(std::string(what) + " \"" + text + "\" is longer than " +
                                 std::to_string(width) + " bytes");
    }
    std::copy(text.begin(), text.end(), out.begin() + static_cast<long>(at));
}

void put_be16(std::vector<uint8_t>& out, size_t at, unsigned value)
{
    out[at] = static_cast<uint8_t>(value >> 8);
    out[at + 1] = static_cast<uint8_t>(value & 0xFF);
}

// Byte 0: sample bits 7..4 and period bits 11..8; byte 1: period bits 7..0;
// byte 2: sample bits 3..0 and the effect; byte 3: the parameter.
void put_cell(std::vector<uint8_t>& out, size_t at, const Cell& cell)
{
    // Sample 17 (0x11), period 428 (0x1AC), effect A and parameter 04 become the bytes 11 AC 1A
    // 04.
    out[at] = static_cast<uint8_t>((cell.sample & 0xF0) | ((cell.period >> 8) & 0x0F));
    out[at + 1] = static_cast<uint8_t>(cell.period & 0xFF);
    out[at + 2] = static_cast<uint8_t>(((cell.sample & 0x0F) << 4) | (cell.effect & 0x0F));
    out[at + 3] = cell.param;
}

}  // namespace

std::vector<uint8_t> write_module(const Module& module)
{
    if (module.orders.empty() || module.orders.size() > max_orders) {
        throw std::runtime_error("the song needs 1 to 128 order entries");
    }
    // An order entry is one byte, so it can name patterns 0 to 255 and no more.
    if (module.patterns.empty() || module.patterns.size() > 256) {
        throw std::runtime_error("the song needs 1 to 256 patterns");
    }
    // max_element needs a non-empty list, which the first check guarantees.
    const uint8_t highest = *std::max_element(module.orders.begin(), module.orders.end());
    if (static_cast<size_t>(highest) + 1 != module.patterns.size()) {
        // The loader reads patterns 0 up to the highest order entry, so a
        // pattern that no order names would be dropped and shift the samples.
        throw std::runtime_error("the order list must name pattern " +
                                 std::to_string(module.patterns.size() - 1) +
                                 " as its highest pattern");
    }

    std::vector<uint8_t> out(header_bytes, 0);
    put_text(out, 0, module.title, title_bytes, "title");

    for (int s = 0; s < sample_slots; ++s) {
        const SampleHeader& h = module.headers[static_cast<size_t>(s)];
        const size_t at = first_sample_header + static_cast<size_t>(s) * sample_header_bytes;
        const auto& data = module.sample_data[static_cast<size_t>(s)];
        // The sample data is stored without separators, so a reader finds each sample by adding up
        // the header lengths. One wrong length would shift all the samples after it.
        if (data.size() != h.length_bytes || (h.length_bytes & 1) != 0) {
            throw std::runtime_error("sample " + std::to_string(s + 1) +
                                     ": data length does not match its even header length");
        }
        if (h.finetune > 15 || h.volume > 64) {
            throw std::runtime_error("sample " + std::to_string(s + 1) +
                                     ": finetune or volume out of range");
        }
        const bool loops = h.loop_length_bytes != 0;
        // The 16-bit fields are added as int, so a large start plus length cannot wrap round and
        // pass the test. A length of 2 is refused because one word is what marks a one-shot
        // sample.
        if (loops && ((h.loop_start_bytes | h.loop_length_bytes) & 1 ||
                      h.loop_length_bytes <= 2 ||
                      h.loop_start_bytes + h.loop_length_bytes > h.length_bytes)) {
            throw std::runtime_error("sample " + std::to_string(s + 1) +
                                     ": the loop must be whole words, longer than one word "
                                     "and inside the sample");
        }
        put_text(out, at, h.name, sample_name_bytes, "sample name");
        // The field counts words: 65534 bytes are written as 32767.
        put_be16(out, at + 22, h.length_bytes / 2u);
        out[at + 24] = h.finetune;
        out[at + 25] = h.volume;
        // A one-shot sample carries the customary loop of one word at 0.
        put_be16(out, at + 26, loops ? h.loop_start_bytes / 2u : 0u);
        put_be16(out, at + 28, loops ? h.loop_length_bytes / 2u : 1u);
    }

    // At most 128 orders were let through above, so the count fits the byte.
    out[song_length_offset] = static_cast<uint8_t>(module.orders.size());
    out[song_length_offset + 1] = module.restart_pos;
    std::copy(module.orders.begin(), module.orders.end(),
              out.begin() + static_cast<long>(order_table_offset));
    const char tag[4] = {'M', '.', 'K', '.'};
    std::copy(tag, tag + 4, out.begin() + static_cast<long>(tag_offset));

    for (const Pattern& pattern : module.patterns) {
        const size_t base = out.size();
        out.resize(base + pattern_bytes, 0);
        for (int r = 0; r < rows_per_pattern; ++r) {
            for (int c = 0; c < channels_per_row; ++c) {
                // Cells run row by row: row 2, channel 3 starts at byte (2 * 4 + 3) * 4 = 44 of
                // its pattern.
                put_cell(out, base + static_cast<size_t>((r * channels_per_row + c) * 4),
                         pattern.rows[static_cast<size_t>(r)][static_cast<size_t>(c)]);
            }
        }
    }

    // Samples follow in slot order, and an empty slot adds nothing. The cast keeps the bit
    // pattern, so -1 is stored as 0xFF.
    for (const auto& data : module.sample_data) {
        for (int8_t v : data) {
            out.push_back(static_cast<uint8_t>(v));
        }
    }
    return out;
}

}  // namespace song
