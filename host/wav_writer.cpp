/*
 * Gathers stereo frames into a large buffer and writes each full one to a partial file, either at
 * once or through the file workers. finish() writes the rest, waits for the workers, closes the
 * file and renames it; without it the destructor deletes the partial file. The first error stops
 * further buffering.
 */
#include "host/wav_writer.h"

#include <cstdio>

namespace host {

WavWriter::WavWriter(std::string path, int sample_rate, FileWorkers* workers)
    : path_(std::move(path)), partial_(path_ + ".partial"), workers_(workers) {
  SF_INFO info{};
  info.samplerate = sample_rate;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  file_ = sf_open(partial_.c_str(), SFM_WRITE, &info);
  // With no file handle to ask, sf_strerror(nullptr) gives the reason of the failed open.
  if (!file_) error_ = sf_strerror(nullptr);
  buffer_.reserve(2 * buffer_frames);
}

WavWriter::~WavWriter() {
  if (workers_) workers_->wait();  // no write may outlive the file
  if (file_) {
    sf_close(file_);
    std::remove(partial_.c_str());  // never finished: leave nothing that looks complete
  }
}

void WavWriter::on_frames(const int16_t* interleaved, size_t frames) {
  while (frames > 0 && file_ && error_.empty()) {
    // Counted in frames, two samples each. With 32,000 frames held and 1,000 arriving, 768 fill
    // the buffer and flush it, and the next turn stores the other 232.
    const size_t room = buffer_frames - buffer_.size() / 2;
    const size_t take = frames < room ? frames : room;
    buffer_.insert(buffer_.end(), interleaved, interleaved + 2 * take);
    interleaved += 2 * take;
    frames -= take;
    if (buffer_.size() == 2 * buffer_frames) flush();
  }
}

void WavWriter::flush() {
  if (!file_ || !error_.empty() || buffer_.empty()) return;
  if (!workers_) {
    error_ = write(buffer_);
    buffer_.clear();
    return;
  }
  std::vector<int16_t> samples;
  samples.reserve(2 * buffer_frames);
  // The full buffer goes to the worker and an empty one with the same capacity takes its place, so
  // filling goes on without touching the samples being written.
  samples.swap(buffer_);
  workers_->post({}, [this, samples = std::move(samples)] {
    const std::string failed = write(samples);
    return failed.empty() ? failed : "cannot write audio.wav: " + failed;
  });
}

std::string WavWriter::write(const std::vector<int16_t>& samples) {
  if (!write_error_.empty()) return {};  // told once already
  const auto frames = static_cast<sf_count_t>(samples.size() / 2);
  const sf_count_t written = sf_writef_short(file_, samples.data(), frames);
  frames_ += static_cast<uint64_t>(written);
  if (written == frames) return {};
  write_error_ = sf_strerror(file_);
  // A short write may leave the library without an error text of its own, and an empty string
  // would count as success.
  if (write_error_.empty() || write_error_ == "No Error.") write_error_ = "short write";
  return write_error_;
}

bool WavWriter::finish() {
  if (!file_) return false;
  flush();
  if (workers_) workers_->wait();
  // Read only after the wait, as a posted write may set write_error_ until then.
  if (error_.empty()) error_ = write_error_;
  const int closed = sf_close(file_);
  // Keeps the destructor from closing the file again, and makes a second finish() return false.
  file_ = nullptr;
  if (closed != 0 && error_.empty()) error_ = sf_error_number(closed);
  if (error_.empty() && std::rename(partial_.c_str(), path_.c_str()) != 0) error_ = "cannot rename " + partial_;
  if (!error_.empty()) std::remove(partial_.c_str());
  return error_.empty();
}

}  // namespace host
