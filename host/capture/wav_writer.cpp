/*
 * Gathers stereo frames in one buffer, filled in place through frame_room or by copying in
 * on_frames, and passes it to libsndfile when it is full or at finish(). With workers, the filling
 * thread keeps error_ to itself while the posted writes use write_error_, and finish() joins the
 * two after waiting.
 */
#include "host/capture/wav_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace host {

WavWriter::WavWriter(std::string path, int sample_rate, FileWorkers* workers)
    : path_(std::move(path)), partial_(path_ + ".partial"), workers_(workers) {
  SF_INFO info{};
  info.samplerate = sample_rate;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  file_ = sf_open(partial_.c_str(), SFM_WRITE, &info);
  if (!file_) error_ = sf_strerror(nullptr);
  buffer_ = take_buffer();
}

WavWriter::~WavWriter() {
  if (workers_) workers_->wait();  // no write may outlive the file
  if (file_) {
    sf_close(file_);
    std::remove(partial_.c_str());  // never finished: leave nothing that looks complete
  }
}

WavWriter::Buffer WavWriter::take_buffer() {
  {
    std::lock_guard guard(spare_mutex_);
    if (!spare_.empty()) {
      Buffer buffer = std::move(spare_.back());
      spare_.pop_back();
      buffer.frames = 0;
      return buffer;
    }
  }
  return Buffer{std::make_unique_for_overwrite<int16_t[]>(2 * buffer_frames), 0};
}

int16_t* WavWriter::frame_room(size_t& frames) {
  if (!file_ || !error_.empty()) return nullptr;
  // There is room for at least one frame here, because on_frames flushes a full buffer at once.
  // With 65,000 frames held, a request for 1,000 is cut to 536.
  frames = std::min(frames, buffer_frames - buffer_.frames);
  return buffer_.samples.get() + 2 * buffer_.frames;
}

void WavWriter::on_frames(const int16_t* interleaved, size_t frames) {
  while (frames > 0 && file_ && error_.empty()) {
    const size_t take = std::min(frames, buffer_frames - buffer_.frames);
    int16_t* end = buffer_.samples.get() + 2 * buffer_.frames;
    if (interleaved != end) std::memcpy(end, interleaved, 2 * take * sizeof(int16_t));  // not rendered in place
    buffer_.frames += take;
    interleaved += 2 * take;
    frames -= take;
    if (buffer_.frames == buffer_frames) flush();
  }
}

void WavWriter::flush() {
  if (!file_ || !error_.empty() || buffer_.frames == 0) return;
  if (!workers_) {
    error_ = write(buffer_);
    buffer_.frames = 0;
    return;
  }
  auto full = std::make_shared<Buffer>(std::move(buffer_));
  buffer_ = take_buffer();
  // Posted as the ordered step, not the parallel one: the file has a single write position, so
  // buffers must reach it in the order they were filled.
  workers_->post({}, [this, full] {
    std::string failed = write(*full);
    {
      std::lock_guard guard(spare_mutex_);
      spare_.push_back(std::move(*full));
    }
    return failed.empty() ? failed : "cannot write audio.wav: " + failed;
  });
}

std::string WavWriter::write(const Buffer& buffer) {
  // Later buffers are dropped after a failure, so the file gets no gap; finish() still finds the
  // reason in write_error_.
  if (!write_error_.empty()) return {};  // told once already
  const auto frames = static_cast<sf_count_t>(buffer.frames);
  const sf_count_t written = sf_writef_short(file_, buffer.samples.get(), frames);
  frames_ += static_cast<uint64_t>(written);
  if (written == frames) return {};
  write_error_ = sf_strerror(file_);
  if (write_error_.empty() || write_error_ == "No Error.") write_error_ = "short write";
  return write_error_;
}

bool WavWriter::finish() {
  if (!file_) return false;
  flush();
  if (workers_) workers_->wait();
  if (error_.empty()) error_ = write_error_;
  const int closed = sf_close(file_);
  file_ = nullptr;
  if (closed != 0 && error_.empty()) error_ = sf_error_number(closed);
  // Renamed after sf_close, which completes the WAV header; an earlier rename could show an
  // unfinished file under the final name.
  if (error_.empty() && std::rename(partial_.c_str(), path_.c_str()) != 0) error_ = "cannot rename " + partial_;
  if (!error_.empty()) std::remove(partial_.c_str());
  return error_.empty();
}

}  // namespace host
