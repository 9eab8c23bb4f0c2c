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
}

WavWriter::~WavWriter() {
  if (file_) {
    sf_close(file_);
    std::remove(partial_.c_str());  // never finished: leave nothing that looks complete
  }
}

void WavWriter::on_frames(const int16_t* interleaved, size_t frames) {
  if (!file_ || !error_.empty()) return;
  const sf_count_t written = sf_writef_short(file_, interleaved, static_cast<sf_count_t>(frames));
  if (written != static_cast<sf_count_t>(frames)) {
    error_ = sf_strerror(file_);
    if (error_.empty() || error_ == "No Error.") error_ = "short write";
  }
  frames_ += static_cast<uint64_t>(written);
}

bool WavWriter::finish() {
  if (!file_) return false;
  const int closed = sf_close(file_);
  file_ = nullptr;
  if (closed != 0 && error_.empty()) error_ = sf_error_number(closed);
  if (error_.empty() && std::rename(partial_.c_str(), path_.c_str()) != 0) error_ = "cannot rename " + partial_;
  if (!error_.empty()) std::remove(partial_.c_str());
  return error_.empty();
}

}  // namespace host
