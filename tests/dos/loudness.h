// Loudness envelopes of two recordings of the same music, and how well they
// agree at their best alignment.
#pragma once

#include <cstddef>
#include <vector>

#include "tests/support/run_demo.h"

namespace dos_test {

constexpr double envelope_hop_seconds = 0.01;
constexpr double envelope_window_seconds = 0.05;

// RMS of both channels over 50 ms windows, one every 10 ms: whatever each
// card's sample rate, one value per 10 ms.
std::vector<double> loudness_envelope(const test::Wav& wav);

struct Alignment {
  double correlation = -1;
  double offset_seconds = 0;  // where `later` starts to match `reference`
};

// Pearson correlation of `reference`'s first `seconds` against `later` from
// each offset in [0, max_offset_seconds]; the best one.
Alignment best_alignment(const std::vector<double>& later, const std::vector<double>& reference, double seconds,
                         double max_offset_seconds);

}  // namespace dos_test
