// The module as the builder holds it before writing: the fields of a
// 31-sample, 4-channel "M.K." module, all in plain units (bytes, periods).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace song {

constexpr int rows_per_pattern = 64;
constexpr int channels_per_row = 4;
constexpr int sample_slots = 31;
constexpr int max_orders = 128;
constexpr int title_bytes = 20;
constexpr int sample_name_bytes = 22;

struct Cell {
    uint8_t sample = 0;   // 0 = no sample change, 1..31
    uint16_t period = 0;  // 0 = no note
    uint8_t effect = 0;   // 0..15
    uint8_t param = 0;
};

struct Pattern {
    std::string name;
    std::array<std::array<Cell, channels_per_row>, rows_per_pattern> rows{};
};

struct SampleHeader {
    std::string name;
    uint16_t length_bytes = 0;  // even
    uint8_t finetune = 0;       // 0..15
    uint8_t volume = 0;         // 0..64
    uint16_t loop_start_bytes = 0;
    uint16_t loop_length_bytes = 0;  // 0 = one-shot (written as one word)
};

struct Module {
    std::string title;
    uint8_t restart_pos = 0;
    std::vector<uint8_t> orders;  // song length = orders.size()
    std::vector<Pattern> patterns;
    std::array<SampleHeader, sample_slots> headers{};
    std::array<std::vector<int8_t>, sample_slots> sample_data{};
};

}  // namespace song
