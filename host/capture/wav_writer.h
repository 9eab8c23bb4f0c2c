// The card's output into a 16-bit stereo WAV file. The file appears under its
// name only once it is complete (finish()); until then it is NAME.partial.
// The machine renders straight into the writer's buffers (frame_room), which
// are written in large pieces, one system call each, on the capture's file
// workers when it has them (their error() then tells of a failed write first).
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/capture/file_workers.h"
#include "pc/machine.h"

namespace host {

class WavWriter : public pc::AudioSink {
 public:
  WavWriter(std::string path, int sample_rate, FileWorkers* workers = nullptr);
  ~WavWriter() override;
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  int16_t* frame_room(size_t& frames) override;
  void on_frames(const int16_t* interleaved, size_t frames) override;
  // Closes the file and gives it its name; false (with error()) on failure.
  bool finish();
  // Exact once finish() has run.
  uint64_t frames_written() const { return frames_; }

 private:
  static constexpr size_t buffer_frames = 65536;
  struct Buffer {
    std::unique_ptr<int16_t[]> samples;  // interleaved
    size_t frames = 0;
  };
  Buffer take_buffer();
  void flush();
  std::string write(const Buffer& buffer);

  std::string path_, partial_;
  SNDFILE* file_ = nullptr;
  FileWorkers* workers_;
  std::string error_;
  // Touched only by the writes, which run one at a time and in order.
  std::string write_error_;
  uint64_t frames_ = 0;
  Buffer buffer_;  // being filled
  // Buffers written, for the next ones (the workers hand them back).
  std::mutex spare_mutex_;
  std::vector<Buffer> spare_;
};

}  // namespace host
