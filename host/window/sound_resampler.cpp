#include "host/window/sound_resampler.h"

#include <algorithm>

namespace host {

namespace {

int16_t to_sample(float value) {
  const float rounded = value < 0 ? value - 0.5f : value + 0.5f;
  return static_cast<int16_t>(std::clamp(rounded, -32768.0f, 32767.0f));
}

// Catmull-Rom between b (t = 0) and c (t = 1), with a before and d after.
float cubic(float a, float b, float c, float d, float t) {
  return b + 0.5f * t * (c - a + t * (2.0f * a - 5.0f * b + 4.0f * c - d + t * (3.0f * (b - c) + d - a)));
}

}  // namespace

void SoundResampler::set_rates(int from_hz, int to_hz) {
  from_ = from_hz;
  to_ = to_hz;
  made_ = 0;
  first_kept_ = 0;
  kept_.clear();
}

// Output frame k stands at input position k * from / to, between input
// frames i and i + 1; it needs frames i - 1 to i + 2 (the first frame stands
// in for the ones before it).
void SoundResampler::convert(const int16_t* interleaved, size_t frames, std::vector<int16_t>& out) {
  kept_.insert(kept_.end(), interleaved, interleaved + 2 * frames);
  const uint64_t available = first_kept_ + kept_.size() / 2;  // input frames seen
  const auto frame = [&](uint64_t index, int side) {
    return static_cast<float>(kept_[2 * (index - first_kept_) + static_cast<uint64_t>(side)]);
  };
  const auto from = static_cast<uint64_t>(from_), to = static_cast<uint64_t>(to_);
  while (true) {
    const uint64_t scaled = made_ * from;
    const uint64_t i = scaled / to;
    if (i + 2 >= available) break;
    const float t = static_cast<float>(scaled % to) / static_cast<float>(to);
    const uint64_t before = i > 0 ? i - 1 : 0;
    for (int side = 0; side < 2; ++side) {
      out.push_back(to_sample(cubic(frame(std::max(before, first_kept_), side), frame(i, side), frame(i + 1, side),
                                    frame(i + 2, side), t)));
    }
    ++made_;
  }
  // Keep the frames the next output frame may still need.
  const uint64_t next = made_ * from / to;
  const uint64_t keep_from = std::max(first_kept_, next > 0 ? next - 1 : 0);
  kept_.erase(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(2 * (keep_from - first_kept_)));
  first_kept_ = keep_from;
}

}  // namespace host
