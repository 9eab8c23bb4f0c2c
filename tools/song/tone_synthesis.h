// Pitched samples built from harmonics of one cycle length, so that every
// pitched sample of the song plays in tune with the others: a cycle of
// `cycle` bytes sounds at (playback rate / cycle) Hz.
#pragma once

#include "tools/song/sample_recipe.h"

#include <vector>

namespace song {

// A plucked string: harmonics that die away, the higher ones faster.
std::vector<double> synthesize_pluck(const SampleRecipe& recipe);

// A looped waveform: a bright attack that settles, before the loop starts,
// into the steady cycle that the loop repeats.
std::vector<double> synthesize_wave(const SampleRecipe& recipe);

}  // namespace song
