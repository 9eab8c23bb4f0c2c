/*
 * Reads the sample descriptions into SampleRecipe values. parse_sample_recipes first joins
 * indented lines to the entry above, then splits each entry into number, kind and key=value pairs.
 * take_header moves the header keys out of the pairs, and what remains becomes the RecipeParams
 * that a synthesis function queries. RecipeParams notes each key it is asked for, so
 * check_all_used can report the ones nobody read. Errors carry the file name and the line where
 * the entry starts or the faulty line itself.
 */
#include "tools/song/sample_recipe.h"

#include "tools/song/line_tokens.h"
#include "tools/song/note_names.h"

#include <cstdlib>

namespace song {

namespace {

// strtol stops at the first character it cannot use, so the text is whole only if that is the
// terminator. Empty text needs its own test, as it would otherwise pass as 0.
bool parse_whole(const std::string& text, long& value)
{
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return *end == 0;
}

// Numbers too large for long are clamped by strtol to its limits and so fail the range test as
// well.
long whole_in_range(const std::string& text, long low, long high, const std::string& key,
                    const std::string& where, int line)
{
    long value = 0;
    if (!parse_whole(text, value) || value < low || value > high) {
        throw SourceError(where, line,
                          key + "=" + text + " is not a whole number " + std::to_string(low) +
                              ".." + std::to_string(high));
    }
    return value;
}

// Takes the header keys out of the values; the rest are synthesis parameters.
SampleHeader take_header(std::map<std::string, std::string>& values, const std::string& where,
                         int line)
{
    SampleHeader h;
    // The pointer refers to the string inside the map, so it must not be used after the erase at
    // the end.
    auto take = [&](const std::string& key) -> const std::string* {
        auto it = values.find(key);
        return it == values.end() ? nullptr : &it->second;
    };
    if (const std::string* name = take("name")) {
        if (name->size() > sample_name_bytes) {
            throw SourceError(where, line, "name is longer than 22 bytes");
        }
        h.name = *name;
    }
    const std::string* bytes = take("bytes");
    if (!bytes) {
        throw SourceError(where, line, "a sample needs bytes=");
    }
    // 65534 is the largest even number that fits the 16-bit length field.
    const long length = whole_in_range(*bytes, 0, 65534, "bytes", where, line);
    if (length % 2 != 0) {
        throw SourceError(where, line, "bytes=" + *bytes + " is not a whole number of words");
    }
    h.length_bytes = static_cast<uint16_t>(length);
    if (const std::string* v = take("volume")) {
        h.volume = static_cast<uint8_t>(whole_in_range(*v, 0, 64, "volume", where, line));
    }
    if (const std::string* f = take("finetune")) {
        h.finetune = static_cast<uint8_t>(whole_in_range(*f, 0, 15, "finetune", where, line));
    }
    if (const std::string* loop = take("loop")) {
        const size_t plus = loop->find('+');
        if (plus == std::string::npos) {
            throw SourceError(where, line, "loop= takes START+LENGTH in bytes");
        }
        const long start = whole_in_range(loop->substr(0, plus), 0, 65534, "loop start", where, line);
        // The minimum of 4 bytes is two words, because a loop of one word means no loop in the
        // written module.
        const long len = whole_in_range(loop->substr(plus + 1), 4, 65534, "loop length", where, line);
        // With bytes=128, loop=100+28 ends exactly at the sample's end and passes, while
        // loop=100+30 is refused.
        if (start % 2 != 0 || len % 2 != 0 || start + len > length) {
            throw SourceError(where, line,
                              "loop=" + *loop + " must be whole words inside the sample");
        }
        h.loop_start_bytes = static_cast<uint16_t>(start);
        h.loop_length_bytes = static_cast<uint16_t>(len);
    }
    // Left in the map, these keys would be reported by check_all_used as unknown parameters.
    for (const char* key : {"name", "bytes", "volume", "finetune", "loop"}) {
        values.erase(key);
    }
    return h;
}

}  // namespace

RecipeParams::RecipeParams(std::map<std::string, std::string> values, std::string where,
                           int line)
    : values_(std::move(values)), where_(std::move(where)), line_(line)
{
}

// A missing key gives the fallback and is not recorded. A key that is present counts as used even
// if its value then proves malformed.
double RecipeParams::number(const std::string& key, double fallback) const
{
    auto it = values_.find(key);
    if (it == values_.end()) {
        return fallback;
    }
    used_.insert(key);
    char* end = nullptr;
    const double value = std::strtod(it->second.c_str(), &end);
    // strtod accepts empty text without moving end past it, so "seed=" would read as 0 without the
    // first test.
    if (it->second.empty() || *end != 0) {
        throw SourceError(where_, line_, key + "=" + it->second + " is not a number");
    }
    return value;
}

// C-2 is note 12 with period 428, which gives 3579364 / 428 = 8363 bytes a second. The fallback
// name passes through the same check as a given one.
double RecipeParams::note_rate_hz(const std::string& key, const std::string& fallback) const
{
    auto it = values_.find(key);
    const std::string name = it == values_.end() ? fallback : it->second;
    if (it != values_.end()) {
        used_.insert(key);
    }
    const auto index = note_index(name);
    if (!index) {
        throw SourceError(where_, line_, key + "=" + name + " is no note of C-1..B-3");
    }
    return playback_rate_hz(note_periods[static_cast<size_t>(*index)]);
}

// Useful only after the synthesis has read its parameters; called earlier, it would reject valid
// keys. A misspelt key is caught here, since number() just returns the fallback for the right one.
void RecipeParams::check_all_used() const
{
    for (const auto& [key, value] : values_) {
        if (used_.count(key) == 0) {
            throw SourceError(where_, line_, "unknown parameter " + key + "=" + value);
        }
    }
}

void RecipeParams::fail(const std::string& message) const
{
    throw SourceError(where_, line_, message);
}

std::vector<SampleRecipe> parse_sample_recipes(std::string_view text, const std::string& where)
{
    struct Entry {
        int line;
        std::vector<std::string> tokens;
    };
    // Entries are collected first because one is complete only when the next unindented line or
    // the end of the text is reached.
    std::vector<Entry> entries;
    for (const SourceLine& line : source_lines(text)) {
        std::vector<std::string> tokens = split_tokens(line.text, where, line.number);
        if (line.indented) {
            if (entries.empty()) {
                throw SourceError(where, line.number, "a continued line needs a sample above it");
            }
            // The joined tokens keep the line number of the entry's first line, which later errors
            // then name.
            entries.back().tokens.insert(entries.back().tokens.end(), tokens.begin(), tokens.end());
        } else {
            entries.push_back({line.number, std::move(tokens)});
        }
    }

    std::vector<SampleRecipe> recipes;
    std::set<int> seen;
    for (const Entry& entry : entries) {
        const auto& t = entry.tokens;
        if (t.size() < 3 || t[0] != "sample") {
            throw SourceError(where, entry.line, "expected: sample NUMBER KIND key=value ...");
        }
        SampleRecipe recipe;
        recipe.number = static_cast<int>(whole_in_range(t[1], 1, sample_slots, "sample", where, entry.line));
        // insert reports false in second when the number is already there. Numbers may come in any
        // order, and the recipes keep the order of the file.
        if (!seen.insert(recipe.number).second) {
            throw SourceError(where, entry.line, "sample " + t[1] + " is described twice");
        }
        recipe.kind = t[2];
        std::map<std::string, std::string> values;
        for (size_t i = 3; i < t.size(); ++i) {
            const size_t eq = t[i].find('=');
            // The first '=' divides key from value, so a value may contain more of them. An empty
            // key is refused, an empty value is not.
            if (eq == std::string::npos || eq == 0) {
                throw SourceError(where, entry.line, "expected key=value, found \"" + t[i] + "\"");
            }
            // emplace leaves an existing key as it is and reports false, so a repeated key is an
            // error rather than a silent override.
            if (!values.emplace(t[i].substr(0, eq), t[i].substr(eq + 1)).second) {
                throw SourceError(where, entry.line, t[i].substr(0, eq) + " is given twice");
            }
        }
        // Must come before the next line, which moves the map away with the header keys already
        // taken out.
        recipe.header = take_header(values, where, entry.line);
        recipe.params = RecipeParams(std::move(values), where, entry.line);
        recipes.push_back(std::move(recipe));
    }
    return recipes;
}

}  // namespace song
