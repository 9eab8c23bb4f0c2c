// Tracker note names (C-1 .. B-3) and their finetune-0 Amiga periods.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace song {

constexpr int note_count = 36;

// The finetune-0 row of the player's period table: note 0 is C-1, note 35 B-3.
constexpr std::array<uint16_t, note_count> note_periods = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};

// "C-1", "C#1", ... "B-3" to the note index 0..35; nothing for any other text.
std::optional<int> note_index(std::string_view name);

std::string note_name(int index);

// Bytes per second at which the player plays a sample for the given period.
double playback_rate_hz(uint16_t period);

}  // namespace song
