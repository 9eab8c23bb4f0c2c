// The sample recipes of the song (samples.txt): for each sample slot its
// header fields and the synthesis kind with its parameters,
//   sample 2 wave name="chip wave" bytes=1120 loop=1016+104 volume=48
//       cycle=52 harmonics=20
// Lines that start with a blank continue the sample above them.
#pragma once

#include "tools/song/module_data.h"

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace song {

// A recipe's synthesis parameters. Each synthesis reads what it needs;
// whatever is left unread afterwards is a typo in the recipe.
class RecipeParams {
public:
    RecipeParams() = default;
    RecipeParams(std::map<std::string, std::string> values, std::string where, int line);

    double number(const std::string& key, double fallback) const;
    // The playback rate, in bytes per second, of the note named by `key`.
    double note_rate_hz(const std::string& key, const std::string& fallback) const;
    void check_all_used() const;
    [[noreturn]] void fail(const std::string& message) const;

private:
    std::map<std::string, std::string> values_;
    mutable std::set<std::string> used_;
    std::string where_;
    int line_ = 0;
};

struct SampleRecipe {
    int number = 0;  // 1..31
    std::string kind;
    SampleHeader header;
    RecipeParams params;
};

// Throws SourceError.
std::vector<SampleRecipe> parse_sample_recipes(std::string_view text, const std::string& where);

}  // namespace song
