#include "host/wav_writer.h"

#include <cstdio>

namespace host {

WavWriter::WavWriter(std::string path, int sample_rate) : path_(std::move(path)), partial_(path_ + ".partial") {
  SF_INFO info{};
  info.samplerate = sample_rate;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  file_ = sf_open(partial_.c_str(), SFM_WRITE, &info);
  if (!file_) error_ = sf_strerror(nullptr);
  buffer_.reserve(2 * buffer_frames);
}

WavWriter::~WavWriter() {
  if (file_) {
    sf_close(file_);
    std::remove(partial_.c_str());  // never finished: leave nothing that looks complete
  }
}

void WavWriter::on_frames(const int16_t* interleaved, size_t frames) {
  while (frames > 0 && file_ && error_.empty()) {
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
  const auto frames = static_cast<sf_count_t>(buffer_.size() / 2);
  const sf_count_t written = sf_writef_short(file_, buffer_.data(), frames);
  if (written != frames) {
    error_ = sf_strerror(file_);
    if (error_.empty() || error_ == "No Error.") error_ = "short write";
  }
  frames_ += static_cast<uint64_t>(written);
  buffer_.clear();
}

bool WavWriter::finish() {
  if (!file_) return false;
  flush();
  const int closed = sf_close(file_);
  file_ = nullptr;
  if (closed != 0 && error_.empty()) error_ = sf_error_number(closed);
  if (error_.empty() && std::rename(partial_.c_str(), path_.c_str()) != 0) error_ = "cannot rename " + partial_;
  if (!error_.empty()) std::remove(partial_.c_str());
  return error_.empty();
}

}  // namespace host
