#include "tools/song/note_names.h"

namespace song {

namespace {

constexpr std::array<std::string_view, 12> pitch_names = {
    "C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"};

// The card steps through a sample at 3,579,364 / period bytes a second
// (the Amiga's clock), give or take the rounding of its frequency table.
constexpr double amiga_clock_hz = 3579364.0;

}  // namespace

std::optional<int> note_index(std::string_view name)
{
    if (name.size() != 3 || name[2] < '1' || name[2] > '3') {
        return std::nullopt;
    }
    for (size_t p = 0; p < pitch_names.size(); ++p) {
        if (name.substr(0, 2) == pitch_names[p]) {
            return static_cast<int>(p) + 12 * (name[2] - '1');
        }
    }
    return std::nullopt;
}

std::string note_name(int index)
{
    std::string name(pitch_names[static_cast<size_t>(index % 12)]);
    name += static_cast<char>('1' + index / 12);
    return name;
}

double playback_rate_hz(uint16_t period)
{
    return amiga_clock_hz / period;
}

}  // namespace song
