// The card's stereo frames at its own rate into frames at the audio device's
// rate, as they come: each output frame is made as soon as the input frames
// around it are there, so nothing waits in a buffer (SDL's own audio stream
// converts only in packets of 512 input frames, about 17 ms of the card's
// output). Four-point cubic (Catmull-Rom) interpolation; the position of
// every output frame is an exact fraction of input frames, so hours of play
// do not drift.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

class SoundResampler {
 public:
  // Starts afresh at the given rates (frames per second, both above 0).
  void set_rates(int from_hz, int to_hz);
  int from_hz() const { return from_; }
  int to_hz() const { return to_; }
  // Converts `frames` more input frames (interleaved left, right) and appends
  // the output frames they complete to `out`.
  void convert(const int16_t* interleaved, size_t frames, std::vector<int16_t>& out);

 private:
  int from_ = 1, to_ = 1;
  uint64_t made_ = 0;             // output frames made since set_rates
  uint64_t first_kept_ = 0;       // input index of kept_[0]
  std::vector<int16_t> kept_;     // input frames from first_kept_ on, interleaved
};

}  // namespace host
