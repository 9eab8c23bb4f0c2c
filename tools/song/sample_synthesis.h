// Turns a sample recipe into the sample's signed 8-bit data.
#pragma once

#include "tools/song/sample_recipe.h"

#include <cstdint>
#include <vector>

namespace song {

// Runs the recipe's kind (pluck, wave, kick, snare, hat), scales the result
// to its peak (peak=, 0..1 of full scale) and, for a one-shot sample, fades
// its last bytes (fade=, in bytes) down to a last byte of exactly 0: a
// stopped voice keeps sounding the byte it stopped on. Throws SourceError.
std::vector<int8_t> synthesize_sample(const SampleRecipe& recipe);

// Scaling, end fade and rounding, shared by every kind.
std::vector<int8_t> finish_sample(std::vector<double> wave, bool one_shot, double peak,
                                  int fade_bytes);

}  // namespace song
