#include "tools/song/tone_synthesis.h"

#include "tools/song/exact_math.h"

#include <cmath>

namespace song {

namespace {

// Phase of harmonic h at byte n, from n's place within its cycle, so that a
// whole number of bytes per cycle repeats bit for bit.
double harmonic_phase(double n, double cycle, int h)
{
    const double place = n - std::floor(n / cycle) * cycle;
    return 2.0 * pi * h * place / cycle;
}

int harmonic_count(const SampleRecipe& recipe, double cycle)
{
    const double wanted = recipe.params.number("harmonics", 16);
    // Harmonics at or above half the cycle length would alias.
    const int limit = static_cast<int>(std::ceil(cycle / 2.0)) - 1;
    if (wanted < 1 || wanted > limit) {
        recipe.params.fail("harmonics must be 1.." + std::to_string(limit) + " for this cycle");
    }
    return static_cast<int>(wanted);
}

double cycle_bytes(const SampleRecipe& recipe)
{
    const double cycle = recipe.params.number("cycle", 52);
    if (cycle < 4) {
        recipe.params.fail("cycle must be at least 4 bytes");
    }
    return cycle;
}

}  // namespace

std::vector<double> synthesize_pluck(const SampleRecipe& recipe)
{
    const double cycle = cycle_bytes(recipe);
    const int harmonics = harmonic_count(recipe, cycle);
    const double slope = recipe.params.number("slope", 1.0);
    const double pick = recipe.params.number("pick", 0.2);
    const double decay = recipe.params.number("decay", 2000);     // bytes, fundamental
    const double damping = recipe.params.number("damping", 0.3);  // faster decay per harmonic
    const double attack = recipe.params.number("attack", 4);      // bytes
    std::vector<double> out(recipe.header.length_bytes, 0.0);
    for (int h = 1; h <= harmonics; ++h) {
        // Plucking at a fraction `pick` of the string weakens the harmonics
        // that have a node there.
        const double amplitude = std::fabs(exact_sin(pi * h * pick)) / exact_pow(h, slope);
        const double tau = decay / (1.0 + damping * (h - 1));
        for (size_t n = 0; n < out.size(); ++n) {
            const double t = static_cast<double>(n);
            out[n] += amplitude * exact_exp(-t / tau) * exact_sin(harmonic_phase(t, cycle, h));
        }
    }
    for (size_t n = 0; n < out.size() && n < attack; ++n) {
        out[n] *= static_cast<double>(n) / attack;
    }
    return out;
}

std::vector<double> synthesize_wave(const SampleRecipe& recipe)
{
    const SampleHeader& h = recipe.header;
    if (h.loop_length_bytes == 0) {
        recipe.params.fail("a wave needs a loop");
    }
    const double cycle = cycle_bytes(recipe);
    const double cycles_in_loop = h.loop_length_bytes / cycle;
    if (cycles_in_loop != std::floor(cycles_in_loop) || cycle != std::floor(cycle)) {
        recipe.params.fail("the loop must hold a whole number of whole-byte cycles");
    }
    const int harmonics = harmonic_count(recipe, cycle);
    const double even = recipe.params.number("even", 0.5);  // weight of the even harmonics
    const double rolloff = recipe.params.number("rolloff", 6);
    const double attack_rolloff = recipe.params.number("attack_rolloff", 20);
    const double punch = recipe.params.number("punch", 0.5);
    const double settle = h.loop_start_bytes;  // the attack ends where the loop begins

    std::vector<double> out(h.length_bytes, 0.0);
    for (size_t n = 0; n < out.size(); ++n) {
        const double t = static_cast<double>(n);
        const double left = t < settle ? 1.0 - t / settle : 0.0;
        const double w = left * left;
        const double brightness = rolloff + (attack_rolloff - rolloff) * w;
        double sum = 0.0;
        for (int k = 1; k <= harmonics; ++k) {
            const double weight = (k % 2 == 1 ? 1.0 : even) / k;
            sum += weight * exact_exp(-(k - 1) / brightness) * exact_sin(harmonic_phase(t, cycle, k));
        }
        out[n] = (1.0 + punch * w) * sum;
    }
    return out;
}

}  // namespace song
