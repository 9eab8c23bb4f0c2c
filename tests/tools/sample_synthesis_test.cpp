// Sample recipes and their synthesis: lengths, loops, end fades, tuning.
#include "tools/song/exact_math.h"
#include "tools/song/line_tokens.h"
#include "tools/song/sample_recipe.h"
#include "tools/song/sample_synthesis.h"
#include "tests/support/case_names.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

song::SampleRecipe recipe(const std::string& text)
{
    const auto recipes = song::parse_sample_recipes(text, "samples.txt");
    EXPECT_EQ(recipes.size(), 1u);
    return recipes.at(0);
}

// The lag, within [low, high], at which the sample best matches itself: the
// length of its cycle in bytes.
int best_cycle(const std::vector<int8_t>& s, size_t from, size_t count, int low, int high)
{
    int best = 0;
    double best_score = -1e300;
    for (int lag = low; lag <= high; ++lag) {
        double dot = 0, energy = 0;
        for (size_t i = from; i < from + count; ++i) {
            dot += s[i] * s[i + static_cast<size_t>(lag)];
            energy += s[i + static_cast<size_t>(lag)] * s[i + static_cast<size_t>(lag)];
        }
        const double score = dot / std::sqrt(energy + 1);
        if (score > best_score) {
            best_score = score;
            best = lag;
        }
    }
    return best;
}

TEST(ExactMath, AgreesWithTheLibrary)
{
    for (double x = -40.0; x <= 40.0; x += 0.0137) {
        EXPECT_NEAR(song::exact_sin(x), std::sin(x), 1e-12) << x;
        EXPECT_NEAR(song::exact_cos(x), std::cos(x), 1e-12) << x;
        EXPECT_NEAR(song::exact_tanh(x / 8), std::tanh(x / 8), 1e-12) << x;
    }
    for (double x = -30.0; x <= 30.0; x += 0.0113) {
        EXPECT_NEAR(song::exact_exp(x) / std::exp(x), 1.0, 1e-13) << x;
    }
    for (double x = 0.001; x < 1000.0; x *= 1.37) {
        EXPECT_NEAR(song::exact_log(x), std::log(x), 1e-12) << x;
    }
}

TEST(SampleRecipes, ReadHeaderFieldsAndContinuationLines)
{
    const song::SampleRecipe r = recipe(
        "; a comment\n"
        "sample 2 wave name=\"chip wave\" bytes=1120 loop=1016+104\n"
        "    volume=48 finetune=3 cycle=52\n");
    EXPECT_EQ(r.number, 2);
    EXPECT_EQ(r.kind, "wave");
    EXPECT_EQ(r.header.name, "chip wave");
    EXPECT_EQ(r.header.length_bytes, 1120);
    EXPECT_EQ(r.header.loop_start_bytes, 1016);
    EXPECT_EQ(r.header.loop_length_bytes, 104);
    EXPECT_EQ(r.header.volume, 48);
    EXPECT_EQ(r.header.finetune, 3);
    EXPECT_DOUBLE_EQ(r.params.number("cycle", 0), 52);
}

TEST(SampleRecipes, RefuseBadHeaders)
{
    const char* cases[] = {
        "sample 1 pluck bytes=7153\n",                 // not whole words
        "sample 1 pluck\n",                            // no length
        "sample 32 pluck bytes=100\n",                 // no such slot
        "sample 1 pluck bytes=100 volume=65\n",
        "sample 1 pluck bytes=100 finetune=16\n",
        "sample 1 wave bytes=100 loop=60+50\n",        // loop past the end
        "sample 1 wave bytes=100 loop=3+50\n",         // odd loop start
        "sample 1 wave bytes=100 loop=50\n",
        "sample 1 pluck bytes=100 bytes=102\n",        // given twice
        "sample 1 pluck bytes=100 name=\"twenty-three characters\"\n",
        "sample 1 pluck bytes=100\nsample 1 kick bytes=100\n",
        "    bytes=100\n",                             // continuation without a sample
    };
    for (const char* text : cases) {
        EXPECT_THROW(song::parse_sample_recipes(text, "samples.txt"), song::SourceError) << text;
    }
}

TEST(SampleSynthesis, RefusesUnknownKindsParametersAndShortFades)
{
    const char* cases[] = {
        "sample 1 flute bytes=100\n",
        "sample 1 pluck bytes=100 cylce=52\n",          // a typo stays no silent default
        "sample 1 pluck bytes=100 fade=8\n",            // too short to reach 0 smoothly
        "sample 1 pluck bytes=100 harmonics=26\n",      // at half the cycle: aliasing
        "sample 1 kick bytes=100 note=C-4\n",
        "sample 1 wave bytes=100\n",                    // a wave must loop
        "sample 1 wave bytes=200 loop=96+100 cycle=52\n",  // loop of no whole cycles
        "sample 1 pluck bytes=100 peak=1.5\n",
        "sample 1 pluck bytes=100 decay=fast\n",
    };
    for (const char* text : cases) {
        EXPECT_THROW(song::synthesize_sample(recipe(text)), song::SourceError) << text;
    }
}

class EveryOneShotKind : public ::testing::TestWithParam<const char*> {};

TEST_P(EveryOneShotKind, HasItsLengthAFullPeakAndFadesToZero)
{
    const std::string text = std::string("sample 1 ") + GetParam() + " bytes=1930 fade=100\n";
    const std::vector<int8_t> s = song::synthesize_sample(recipe(text));
    ASSERT_EQ(s.size(), 1930u);
    int peak = 0;
    for (int8_t v : s) {
        peak = std::max(peak, std::abs(v));
    }
    EXPECT_EQ(peak, 127);
    EXPECT_EQ(s.back(), 0);
    // The fade leaves no step: the last bytes shrink towards 0.
    for (size_t i = s.size() - 10; i < s.size(); ++i) {
        EXPECT_LE(std::abs(s[i]), 6) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, EveryOneShotKind,
                         ::testing::Values("pluck", "kick", "snare", "hat"),
    [](const auto& i) { return test::case_name(i.param); });

TEST(SampleSynthesis, FinishFadesEvenAFullScaleEndToZero)
{
    const std::vector<int8_t> s = song::finish_sample(std::vector<double>(64, 1.0), true, 0.5, 16);
    EXPECT_EQ(s[0], 64);  // scaled to half of full scale, rounded
    EXPECT_EQ(s[47], 64);
    EXPECT_EQ(s.back(), 0);
    for (size_t i = 48; i + 1 < s.size(); ++i) {
        EXPECT_GE(s[i], s[i + 1]) << i;
    }
    const std::vector<int8_t> looped = song::finish_sample(std::vector<double>(64, -1.0), false, 1.0, 0);
    EXPECT_EQ(looped.back(), -127);  // a looped sample keeps its end
}

TEST(SampleSynthesis, WaveSettlesIntoASeamlessLoopOfWholeCycles)
{
    const std::vector<int8_t> s = song::synthesize_sample(
        recipe("sample 2 wave bytes=1120 loop=1016+104 cycle=52 harmonics=18\n"));
    ASSERT_EQ(s.size(), 1120u);
    for (size_t i = 1016; i + 52 < 1120; ++i) {
        EXPECT_EQ(s[i], s[i + 52]) << i;
    }
    // The attack has settled before the loop: the cycle ahead of the loop
    // start is the loop's own.
    for (size_t i = 1016 - 52; i < 1016; ++i) {
        EXPECT_NEAR(s[i], s[i + 52], 2) << i;
    }
    EXPECT_EQ(best_cycle(s, 1016, 52, 20, 52), 52);
}

TEST(SampleSynthesis, PluckAndWaveShareTheirCycleAndSoTheirPitch)
{
    const std::vector<int8_t> pluck = song::synthesize_sample(
        recipe("sample 1 pluck bytes=7154 cycle=52 harmonics=20 fade=256\n"));
    const std::vector<int8_t> wave = song::synthesize_sample(
        recipe("sample 2 wave bytes=1120 loop=1016+104 cycle=52\n"));
    // Between 30 and 90 bytes only the fundamental's cycle matches (the
    // octave below, 104, lies outside).
    EXPECT_EQ(best_cycle(pluck, 200, 1000, 30, 90), 52);
    EXPECT_EQ(best_cycle(wave, 0, 900, 30, 90), 52);
}

TEST(SampleSynthesis, IsTheSameBytesEveryTime)
{
    const song::SampleRecipe r = recipe("sample 4 snare bytes=1930 seed=7\n");
    EXPECT_EQ(song::synthesize_sample(r), song::synthesize_sample(r));
    const song::SampleRecipe other = recipe("sample 4 snare bytes=1930 seed=8\n");
    EXPECT_NE(song::synthesize_sample(r), song::synthesize_sample(other));
}

}  // namespace
