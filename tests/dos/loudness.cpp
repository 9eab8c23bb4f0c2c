/*
 * Reduces each recording to a curve of loudness over time, then slides one curve along the other
 * to find where their shapes agree. The curves have one value per hop, so recordings with
 * different sample rates can be compared index by index. Correlation ignores overall volume.
 */
#include "tests/dos/loudness.h"

#include <cmath>

namespace dos_test {

std::vector<double> loudness_envelope(const test::Wav& wav) {
  std::vector<double> envelope;
  if (wav.channels <= 0 || wav.rate <= 0) return envelope;
  const size_t channels = static_cast<size_t>(wav.channels);
  const size_t frames = wav.samples.size() / channels;
  const size_t hop = static_cast<size_t>(wav.rate * envelope_hop_seconds);
  const size_t window = static_cast<size_t>(wav.rate * envelope_window_seconds);
  // Windows overlap: at 44,100 Hz each is 2205 frames long and starts 441 after the last. An
  // incomplete window at the end is dropped.
  for (size_t start = 0; start + window <= frames; start += hop) {
    double sum = 0;
    for (size_t i = start * channels; i < (start + window) * channels; ++i) {
      const double v = wav.samples[i];
      sum += v * v;
    }
    envelope.push_back(std::sqrt(sum / static_cast<double>(window * channels)));
  }
  return envelope;
}

namespace {

double correlation(const double* a, const double* b, size_t n) {
  double mean_a = 0, mean_b = 0;
  for (size_t i = 0; i < n; ++i) {
    mean_a += a[i];
    mean_b += b[i];
  }
  mean_a /= static_cast<double>(n);
  mean_b /= static_cast<double>(n);
  double ab = 0, aa = 0, bb = 0;
  for (size_t i = 0; i < n; ++i) {
    ab += (a[i] - mean_a) * (b[i] - mean_b);
    aa += (a[i] - mean_a) * (a[i] - mean_a);
    bb += (b[i] - mean_b) * (b[i] - mean_b);
  }
  // A flat curve has no variance and would divide by zero; it counts as uncorrelated.
  return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

}  // namespace

Alignment best_alignment(const std::vector<double>& later, const std::vector<double>& reference, double seconds,
                         double max_offset_seconds) {
  Alignment best;
  const size_t n = static_cast<size_t>(seconds / envelope_hop_seconds);
  const size_t max_offset = static_cast<size_t>(max_offset_seconds / envelope_hop_seconds);
  if (n == 0 || reference.size() < n) return best;
  for (size_t offset = 0; offset <= max_offset && offset + n <= later.size(); ++offset) {
    const double c = correlation(later.data() + offset, reference.data(), n);
    // The strict comparison keeps the earliest of equal offsets.
    if (c > best.correlation) best = {c, static_cast<double>(offset) * envelope_hop_seconds};
  }
  return best;
}

}  // namespace dos_test
