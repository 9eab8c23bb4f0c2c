// Unpitched samples: drums from sweeps and filtered noise. Times are in
// seconds at the rate of the note (note=) at which the score plays them.
#pragma once

#include "tools/song/sample_recipe.h"

#include <vector>

namespace song {

// A sine whose pitch falls fast, with a click of noise on top.
std::vector<double> synthesize_kick(const SampleRecipe& recipe);

// A short falling tone under a burst of band-limited noise.
std::vector<double> synthesize_snare(const SampleRecipe& recipe);

// Metallic square partials and noise, high-passed, dying quickly.
std::vector<double> synthesize_hat(const SampleRecipe& recipe);

}  // namespace song
