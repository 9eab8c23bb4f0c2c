/*
 * Converts between the score's text and Cell values. parse_pattern takes cleaned lines from
 * source_lines, checks the row label, cuts the rest at the bars and hands each piece to
 * parse_cell. parse_cell knows no file position and throws std::invalid_argument; parse_pattern
 * catches that and throws it again as a SourceError with line and channel. cell_text goes the
 * other way and writes placeholders for zero fields.
 */
#include "tools/song/pattern_text.h"

#include "module/module_format.h"
#include "tools/song/line_tokens.h"
#include "tools/song/note_names.h"

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace song {

namespace {

// Returns -1 for any other character, which callers must test before using the value. Both letter
// cases are accepted.
int hex_digit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// The words are views into text, so they may be used only while the caller's text lives. Runs of
// blanks count as one separator and yield no empty words.
std::vector<std::string_view> split_blanks(std::string_view text)
{
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == '\t') {
            ++i;
            continue;
        }
        const size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') {
            ++i;
        }
        words.push_back(text.substr(start, i - start));
    }
    return words;
}

// Keeps the score to what the player defines: a pattern break to a row
// past 63 and a note delay of 0 have no defined behaviour.
void check_effect(const Cell& cell)
{
    const int x = cell.param >> 4;
    const int y = cell.param & 0x0F;
    // The parameter's two hex digits are read as decimal ones: D63 gives 6 * 10 + 3 = 63 and
    // passes, D64 is one row too far, and D1A fails because its second digit is 10.
    if (cell.effect == effect_pattern_break && (x > 6 || y > 9 || x * 10 + y > 63)) {
        throw std::invalid_argument("pattern break D" + std::to_string(x) + std::to_string(y) +
                                    " does not name a row 00..63 in decimal digits");
    }
    if (cell.effect == effect_extended && x == extended_note_delay && y == 0) {
        throw std::invalid_argument("note delay ED0 never starts its note");
    }
    if (cell.effect == effect_sample_offset && cell.sample == 0) {
        throw std::invalid_argument("sample offset needs a sample number in its cell");
    }
}

}  // namespace

Cell parse_cell(std::string_view text)
{
    const std::vector<std::string_view> words = split_blanks(text);
    if (words.size() != 3) {
        throw std::invalid_argument("a cell is note, sample and effect, got \"" +
                                    std::string(text) + "\"");
    }
    Cell cell;

    // A placeholder leaves the field at its default of 0, which stands for none; the same holds
    // for sample and effect below.
    if (words[0] != "---") {
        const auto index = note_index(words[0]);
        if (!index) {
            throw std::invalid_argument("\"" + std::string(words[0]) +
                                        "\" is no note of C-1..B-3");
        }
        cell.period = note_periods[static_cast<size_t>(*index)];
    }

    if (words[1] != "..") {
        const std::string_view s = words[1];
        if (s.size() != 2 || s[0] < '0' || s[0] > '9' || s[1] < '0' || s[1] > '9') {
            throw std::invalid_argument("sample \"" + std::string(s) +
                                        "\" is not two decimal digits");
        }
        // "07" gives 7. "00" passes the digit test but is refused here, since no sample is written
        // as two dots.
        const int number = (s[0] - '0') * 10 + (s[1] - '0');
        if (number < 1 || number > sample_slots) {
            throw std::invalid_argument("sample " + std::string(s) + " is not 01..31");
        }
        cell.sample = static_cast<uint8_t>(number);
    }

    if (words[2] != "...") {
        const std::string_view e = words[2];
        if (e.size() != 3 || hex_digit(e[0]) < 0 || hex_digit(e[1]) < 0 || hex_digit(e[2]) < 0) {
            throw std::invalid_argument("effect \"" + std::string(e) +
                                        "\" is not three hex digits");
        }
        // A04 gives effect 10 with parameter 4, and C40 gives effect 12 with parameter 64.
        cell.effect = static_cast<uint8_t>(hex_digit(e[0]));
        cell.param = static_cast<uint8_t>(hex_digit(e[1]) * 16 + hex_digit(e[2]));
    }

    // Runs last because the sample offset rule needs both the sample and the effect of the
    // finished cell.
    check_effect(cell);
    return cell;
}

std::string cell_text(const Cell& cell)
{
    std::string note = "---";
    // The periods in the table all differ, so at most one note matches. A period outside the table
    // comes out as "---", just like 0.
    for (int n = 0; n < note_count; ++n) {
        if (note_periods[static_cast<size_t>(n)] == cell.period) {
            note = note_name(n);
        }
    }
    char sample[8] = "..";
    if (cell.sample != 0) {
        std::snprintf(sample, sizeof sample, "%02d", cell.sample);
    }
    char effect[8] = "...";
    // Effect 0 with a parameter is still written, as in 037. Only when both are zero does the
    // placeholder appear, so a parsed 000 comes back as dots.
    if (cell.effect != 0 || cell.param != 0) {
        std::snprintf(effect, sizeof effect, "%X%02X", cell.effect, cell.param);
    }
    return note + " " + sample + " " + effect;
}

Pattern parse_pattern(std::string_view text, const std::string& where)
{
    Pattern pattern;
    int expected_row = 0;
    for (const SourceLine& line : source_lines(text)) {
        // Tested before the row is stored, because expected_row is the index into the 64 rows.
        if (expected_row == rows_per_pattern) {
            throw SourceError(where, line.number, "a pattern has 64 rows, this is one more");
        }
        const std::string& t = line.text;
        const size_t blank = t.find_first_of(" \t");
        const std::string number = t.substr(0, blank);
        char row_label[8];
        std::snprintf(row_label, sizeof row_label, "%02d", expected_row);
        // Comparing text rather than numbers makes the two digits compulsory: "7" is refused where
        // "07" is due. A missing, repeated or swapped row is found at its own line.
        if (number != row_label) {
            throw SourceError(where, line.number,
                              "expected row " + std::string(row_label) + ", found \"" + number +
                                  "\"");
        }
        // A line with nothing but a label leaves an empty rest, which counts as one cell and fails
        // the check for four.
        const std::string rest = blank == std::string::npos ? "" : t.substr(blank);
        std::vector<std::string> cells;
        size_t start = 0;
        while (true) {
            const size_t bar = rest.find('|', start);
            // The piece after the last bar is kept even when empty, so a trailing bar adds a cell
            // instead of being ignored.
            cells.push_back(rest.substr(start, bar == std::string::npos ? std::string::npos
                                                                       : bar - start));
            if (bar == std::string::npos) {
                break;
            }
            start = bar + 1;
        }
        if (cells.size() != channels_per_row) {
            throw SourceError(where, line.number,
                              "expected 4 cells separated by '|', found " +
                                  std::to_string(cells.size()));
        }
        for (int c = 0; c < channels_per_row; ++c) {
            try {
                pattern.rows[static_cast<size_t>(expected_row)][static_cast<size_t>(c)] =
                    parse_cell(cells[static_cast<size_t>(c)]);
            } catch (const std::invalid_argument& e) {
                throw SourceError(where, line.number,
                                  "channel " + std::to_string(c) + ": " + e.what());
            }
        }
        ++expected_row;
    }
    if (expected_row != rows_per_pattern) {
        throw SourceError(where, 0,
                          "a pattern has 64 rows, this one has " + std::to_string(expected_row));
    }
    return pattern;
}

}  // namespace song
