/*
 * Renders three drum voices as buffers of doubles, one value for each byte of the recipe's header
 * length. Each voice reads its settings from the recipe's parameters, with a default per key, and
 * turns its note into a sample rate. Its loop then takes the time as n / rate and shapes tones and
 * noise with exponential decays; kick and snare also squash the sum with tanh. Phase, filters and
 * noise generator are local to a call, so nothing carries over from one sample to the next.
 */
#include "tools/song/drum_synthesis.h"

#include "tools/song/exact_math.h"

#include <array>

namespace song {

namespace {

// One-pole low-pass; its complement is the matching high-pass.
class OnePole {
public:
    // The default 600 Hz at C-3 (3579364 / 214, about 16726 Hz) gives a_ of about 0.20, so y_
    // closes a fifth of its gap to the input at each step.
    OnePole(double cutoff_hz, double rate_hz) : a_(1.0 - exact_exp(-2.0 * pi * cutoff_hz / rate_hz)) {}
    double low(double x)
    {
        y_ += a_ * (x - y_);
        return y_;
    }
    // Advances the same y_ as low(), so a filter object must serve one signal, with one call per
    // sample.
    double high(double x) { return x - low(x); }

private:
    double a_;
    double y_ = 0.0;
};

// Dividing by tanh(drive) maps an input of 1 to 1 whatever the drive. A drive of 0 skips the
// curve, which would divide 0 by 0.
double saturate(double x, double drive)
{
    return drive > 0 ? exact_tanh(drive * x) / exact_tanh(drive) : x;
}

}  // namespace

std::vector<double> synthesize_kick(const SampleRecipe& recipe)
{
    const RecipeParams& p = recipe.params;
    const double rate = p.note_rate_hz("note", "C-2");
    const double f_start = p.number("start_hz", 170);
    const double f_end = p.number("end_hz", 50);
    const double sweep = p.number("sweep", 0.03);
    const double decay = p.number("decay", 0.15);
    const double click = p.number("click", 0.3);
    const double click_decay = p.number("click_decay", 0.004);
    const double drive = p.number("drive", 1.5);
    NoiseSource noise(static_cast<uint32_t>(p.number("seed", 1)));

    std::vector<double> out(recipe.header.length_bytes, 0.0);
    double phase = 0.0;
    for (size_t n = 0; n < out.size(); ++n) {
        const double t = static_cast<double>(n) / rate;
        // With the defaults the pitch has fallen from 170 to about 94 Hz after one sweep time of
        // 0.03 s.
        const double f = f_end + (f_start - f_end) * exact_exp(-t / sweep);
        const double body = exact_sin(phase) * exact_exp(-t / decay);
        const double tick = click * noise.next() * exact_exp(-t / click_decay);
        out[n] = saturate(body + tick, drive);
        // Summing the steps keeps the sine continuous while f changes; f * t would give a
        // different pitch.
        phase += 2.0 * pi * f / rate;
    }
    return out;
}

std::vector<double> synthesize_snare(const SampleRecipe& recipe)
{
    const RecipeParams& p = recipe.params;
    const double rate = p.note_rate_hz("note", "C-3");
    const double f_start = p.number("start_hz", 240);
    const double f_end = p.number("end_hz", 180);
    const double tone_decay = p.number("tone_decay", 0.03);
    const double tone_level = p.number("tone_level", 0.7);
    const double noise_decay = p.number("noise_decay", 0.05);
    const double noise_level = p.number("noise_level", 1.0);
    OnePole low_cut(p.number("highpass_hz", 600), rate);
    OnePole high_cut(p.number("lowpass_hz", 6000), rate);
    const double drive = p.number("drive", 1.2);
    NoiseSource noise(static_cast<uint32_t>(p.number("seed", 2)));

    std::vector<double> out(recipe.header.length_bytes, 0.0);
    double phase = 0.0;
    for (size_t n = 0; n < out.size(); ++n) {
        const double t = static_cast<double>(n) / rate;
        const double f = f_end + (f_start - f_end) * exact_exp(-t / tone_decay);
        const double tone = tone_level * exact_sin(phase) * exact_exp(-t / tone_decay);
        // The noise passes the high-pass first and the low-pass second, which leaves the band
        // between the two cutoffs.
        const double hiss = noise_level * high_cut.low(low_cut.high(noise.next())) *
                            exact_exp(-t / noise_decay);
        out[n] = saturate(tone + hiss, drive);
        phase += 2.0 * pi * f / rate;
    }
    return out;
}

std::vector<double> synthesize_hat(const SampleRecipe& recipe)
{
    const RecipeParams& p = recipe.params;
    const double rate = p.note_rate_hz("note", "C-3");
    const double decay = p.number("decay", 0.02);
    const double metal = p.number("metal", 0.5);
    const double metal_hz = p.number("metal_hz", 400);
    const double cutoff = p.number("highpass_hz", 5000);
    OnePole first(cutoff, rate);
    OnePole second(cutoff, rate);
    NoiseSource noise(static_cast<uint32_t>(p.number("seed", 3)));
    // Inharmonic ratios of six square oscillators, as in classic drum machines.
    constexpr std::array<double, 6> ratios = {1.0, 1.4826, 1.8004, 2.5463, 2.6304, 3.8969};

    std::vector<double> out(recipe.header.length_bytes, 0.0);
    for (size_t n = 0; n < out.size(); ++n) {
        const double t = static_cast<double>(n) / rate;
        double squares = 0.0;
        for (double r : ratios) {
            squares += exact_sin(2.0 * pi * metal_hz * r * t) >= 0 ? 1.0 : -1.0;
        }
        // Six squares of +1 or -1 sum to -6..6, so the division brings them back to -1..1 before
        // the mix.
        const double raw = (1.0 - metal) * noise.next() + metal * squares / 6.0;
        // Two filters in series cut the lows more steeply than one.
        out[n] = second.high(first.high(raw)) * exact_exp(-t / decay);
    }
    return out;
}

}  // namespace song
