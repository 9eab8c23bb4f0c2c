/*
 * Runs the synthesis that a recipe names, then brings the raw wave to signed bytes by one shared
 * path: scale by the largest magnitude, fade the end of a one-shot, clamp and round. A sample
 * counts as one-shot when its loop length is 0. The recipe's parameters are read along the way,
 * and leftovers are rejected only after the last read.
 */
#include "tools/song/sample_synthesis.h"

#include "tools/song/drum_synthesis.h"
#include "tools/song/exact_math.h"
#include "tools/song/tone_synthesis.h"

#include <cmath>

namespace song {

namespace {

constexpr int min_fade_bytes = 16;

}  // namespace

std::vector<int8_t> finish_sample(std::vector<double> wave, bool one_shot, double peak,
                                  int fade_bytes)
{
    double largest = 0.0;
    for (double v : wave) {
        largest = std::fmax(largest, std::fabs(v));
    }
    // A silent or empty wave has no largest value to divide by, so it gets scale 0 and comes out
    // as zeros.
    const double scale = largest > 0 ? peak * 127.0 / largest : 0.0;
    const size_t n = wave.size();
    const size_t fade = one_shot ? std::min(n, static_cast<size_t>(fade_bytes)) : 0;
    std::vector<int8_t> out(n, 0);
    for (size_t i = 0; i < n; ++i) {
        double v = wave[i] * scale;
        if (i + fade >= n && fade > 0) {
            // Half a cosine from 1 down to exactly 0 at the last byte.
            const double left = static_cast<double>(n - 1 - i) / static_cast<double>(fade - 1 > 0 ? fade - 1 : 1);
            v *= 0.5 - 0.5 * exact_cos(pi * left);
        }
        v = std::fmin(127.0, std::fmax(-128.0, v));
        // Halves round upward, so 63.5 becomes 64 and -63.5 becomes -63; the clamp above keeps the
        // result within int8_t.
        out[i] = static_cast<int8_t>(std::floor(v + 0.5));
    }
    if (one_shot && n > 0) {
        out[n - 1] = 0;
    }
    return out;
}

std::vector<int8_t> synthesize_sample(const SampleRecipe& recipe)
{
    std::vector<double> wave;
    if (recipe.kind == "pluck") {
        wave = synthesize_pluck(recipe);
    } else if (recipe.kind == "wave") {
        wave = synthesize_wave(recipe);
    } else if (recipe.kind == "kick") {
        wave = synthesize_kick(recipe);
    } else if (recipe.kind == "snare") {
        wave = synthesize_snare(recipe);
    } else if (recipe.kind == "hat") {
        wave = synthesize_hat(recipe);
    } else {
        recipe.params.fail("unknown sample kind \"" + recipe.kind +
                           "\" (pluck, wave, kick, snare, hat)");
    }
    const bool one_shot = recipe.header.loop_length_bytes == 0;
    const double peak = recipe.params.number("peak", 1.0);
    if (peak <= 0 || peak > 1) {
        recipe.params.fail("peak must be above 0 and at most 1");
    }
    const double fade = recipe.params.number("fade", one_shot ? 64 : 0);
    if (one_shot && fade < min_fade_bytes) {
        recipe.params.fail("a one-shot sample needs a fade of at least 16 bytes");
    }
    // Must follow the synthesis and the reads of peak and fade, since a key not yet read counts as
    // a typo.
    recipe.params.check_all_used();
    return finish_sample(std::move(wave), one_shot, peak, static_cast<int>(fade));
}

}  // namespace song
