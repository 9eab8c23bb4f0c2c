// The card's output into a 16-bit stereo WAV file. The file appears under its
// name only once it is complete (finish()); until then it is NAME.partial.
// Frames are gathered and written in large pieces: one system call per
// piece, not per run of frames that the machine hands over.
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pc/machine.h"

namespace host {

class WavWriter : public pc::AudioSink {
 public:
  WavWriter(std::string path, int sample_rate);
  ~WavWriter() override;
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  void on_frames(const int16_t* interleaved, size_t frames) override;
  // Closes the file and gives it its name; false (with error()) on failure.
  bool finish();
  uint64_t frames_written() const { return frames_; }

 private:
  static constexpr size_t buffer_frames = 32768;
  void flush();

  std::string path_, partial_;
  SNDFILE* file_ = nullptr;
  std::string error_;
  uint64_t frames_ = 0;
  std::vector<int16_t> buffer_;  // interleaved, up to buffer_frames frames
};

}  // namespace host
