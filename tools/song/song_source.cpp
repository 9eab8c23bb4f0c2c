/*
 * Turns a folder of text sources into one module. The main file is parsed first into file names,
 * orders and a restart position; the sample recipes and patterns it names are then read and stored
 * by number, and the finished module is walked in playing order to find faults that depend on what
 * came before. Faults in the main file throw with their place in the text; the walk throws with
 * order, row and channel.
 */
#include "tools/song/song_source.h"

#include "module/module_format.h"
#include "tools/song/line_tokens.h"
#include "tools/song/pattern_text.h"
#include "tools/song/sample_recipe.h"
#include "tools/song/sample_synthesis.h"

#include <cstdlib>
#include <stdexcept>

namespace song {

namespace {

// strtol stops at the first character it can't use, so the end test rejects "12x"; a number too
// large for long comes back as the largest long and fails the range test.
int whole(const std::string& text, int low, int high, const std::string& where, int line)
{
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != 0 || value < low || value > high) {
        throw SourceError(where, line,
                          "\"" + text + "\" is not a whole number " + std::to_string(low) + ".." +
                              std::to_string(high));
    }
    return static_cast<int>(value);
}

constexpr int default_speed = 6;
// The speed effect's parameter sets the speed from 1 to 31; from 32 up check_song leaves the speed
// as it was.
constexpr int first_tempo = 32;

}  // namespace

SongSource parse_song_source(std::string_view text, const std::string& where)
{
    SongSource song;
    bool have_samples = false;
    for (const SourceLine& line : source_lines(text)) {
        const std::vector<std::string> t = split_tokens(line.text, where, line.number);
        const std::string& key = t[0];
        if (key == "title" && t.size() == 2) {
            if (t[1].size() > title_bytes) {
                throw SourceError(where, line.number, "the title is longer than 20 bytes");
            }
            song.title = t[1];
        } else if (key == "restart" && t.size() == 2) {
            song.restart_pos = whole(t[1], 0, max_orders - 1, where, line.number);
        } else if (key == "samples" && t.size() == 2) {
            song.samples_file = t[1];
            have_samples = true;
        } else if (key == "pattern" && t.size() == 3) {
            const int number = whole(t[1], 0, 255, where, line.number);
            // The number must equal the count so far, so that it doubles as the index: after
            // patterns 0 and 1 only 2 passes, and a gap or repeat throws.
            if (number != static_cast<int>(song.pattern_files.size())) {
                throw SourceError(where, line.number,
                                  "patterns are listed in order; expected pattern " +
                                      std::to_string(song.pattern_files.size()));
            }
            song.pattern_files.push_back(t[2]);
        } else if (key == "order" && t.size() >= 2) {
            for (size_t i = 1; i < t.size(); ++i) {
                song.orders.push_back(static_cast<uint8_t>(whole(t[i], 0, 255, where, line.number)));
            }
        } else {
            throw SourceError(where, line.number, "expected title, restart, samples, pattern or order");
        }
    }
    if (!have_samples || song.pattern_files.empty() || song.orders.empty()) {
        throw SourceError(where, 0, "the song needs samples, patterns and orders");
    }
    if (song.orders.size() > max_orders) {
        throw SourceError(where, 0, "more than 128 order entries");
    }
    for (uint8_t p : song.orders) {
        if (p >= song.pattern_files.size()) {
            throw SourceError(where, 0, "the order list names pattern " + std::to_string(p) +
                                            ", which is not listed");
        }
    }
    if (song.restart_pos >= static_cast<int>(song.orders.size())) {
        throw SourceError(where, 0, "the restart position lies beyond the song");
    }
    return song;
}

// Expects orders that name existing patterns, as parse_song_source ensures, since it indexes the
// patterns without a test. Stops at the first fault.
void check_song(const Module& module)
{
    auto fail = [](int order, int row, int channel, const std::string& what) {
        throw std::runtime_error("order " + std::to_string(order) + " row " + std::to_string(row) +
                                 " channel " + std::to_string(channel) + ": " + what);
    };
    // Walk the song as the player does, twice around so that the state that
    // the end leaves to the restart is checked too.
    int speed = default_speed;
    std::array<bool, channels_per_row> has_sample{};
    int start_row = 0;
    // The second lap starts at the restart position with speed, has_sample and start_row as the
    // first left them. If the song ends at speed 3, a note delay of 4 that passed at speed 6 now
    // throws, unless the speed is set again before it.
    for (int lap = 0; lap < 2; ++lap) {
        for (size_t o = lap == 0 ? 0 : module.restart_pos; o < module.orders.size(); ++o) {
            const Pattern& pattern = module.patterns[module.orders[o]];
            int next_start = 0;
            for (int r = start_row; r < rows_per_pattern; ++r) {
                const auto& row = pattern.rows[static_cast<size_t>(r)];
                bool ends = false;
                for (int c = 0; c < channels_per_row; ++c) {
                    const Cell& cell = row[static_cast<size_t>(c)];
                    // Speed is gathered from all channels before the timed effects are checked, so
                    // a change in the last channel already governs an effect in the first. With
                    // several in a row the highest channel wins.
                    if (cell.effect == effect_speed_or_tempo && cell.param >= 1 && cell.param < first_tempo) {
                        speed = cell.param;
                    }
                    if (cell.effect == effect_pattern_break) {
                        ends = true;
                        // The two hex digits are read as decimal: parameter 0x12 gives 1 * 10 + 2,
                        // row 12 rather than 18.
                        next_start = (cell.param >> 4) * 10 + (cell.param & 0x0F);
                    }
                    if (cell.effect == effect_position_jump) {
                        if (cell.param >= module.orders.size()) {
                            fail(static_cast<int>(o), r, c, "position jump beyond the song");
                        }
                        fail(static_cast<int>(o), r, c,
                             "position jumps are not followed by this check; the song uses none");
                    }
                }
                for (int c = 0; c < channels_per_row; ++c) {
                    const Cell& cell = row[static_cast<size_t>(c)];
                    if (cell.sample != 0) {
                        if (module.headers[cell.sample - 1u].length_bytes == 0) {
                            fail(static_cast<int>(o), r, c,
                                 "sample " + std::to_string(cell.sample) + " is empty");
                        }
                        // Set before the note test below, so a cell that carries both sample and
                        // note passes; it stays set for later patterns and the second lap.
                        has_sample[static_cast<size_t>(c)] = true;
                    }
                    if (cell.period != 0 && !has_sample[static_cast<size_t>(c)]) {
                        fail(static_cast<int>(o), r, c, "a note before any sample on its channel");
                    }
                    const int x = cell.param >> 4;
                    const int y = cell.param & 0x0F;
                    const bool timed = x == extended_retrigger || x == extended_note_cut || x == extended_note_delay;
                    // y may run from 1 to speed - 1: at speed 6, 5 passes while 0 and 6 throw.
                    if (cell.effect == effect_extended && timed && (y == 0 || y >= speed)) {
                        fail(static_cast<int>(o), r, c,
                             "E" + std::string(1, "0123456789ABCDEF"[x]) + std::to_string(y) +
                                 " never happens at speed " + std::to_string(speed));
                    }
                }
                if (ends) {
                    break;
                }
            }
            start_row = next_start;
        }
    }
}

Module build_module(const std::string& folder)
{
    const std::string song_path = folder + "/song.txt";
    const SongSource source = parse_song_source(read_text_file(song_path), song_path);

    Module module;
    module.title = source.title;
    module.restart_pos = static_cast<uint8_t>(source.restart_pos);
    module.orders = source.orders;

    const std::string samples_path = folder + "/" + source.samples_file;
    for (const SampleRecipe& recipe :
         parse_sample_recipes(read_text_file(samples_path), samples_path)) {
        const size_t slot = static_cast<size_t>(recipe.number - 1);
        module.headers[slot] = recipe.header;
        module.sample_data[slot] = synthesize_sample(recipe);
    }

    for (size_t p = 0; p < source.pattern_files.size(); ++p) {
        const std::string path = folder + "/" + source.pattern_files[p];
        module.patterns.push_back(parse_pattern(read_text_file(path), path));
        module.patterns.back().name = source.pattern_files[p];
    }
    // Comes last because it reads the headers, patterns and orders together.
    check_song(module);
    return module;
}

}  // namespace song
