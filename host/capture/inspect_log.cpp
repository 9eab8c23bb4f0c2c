#include "host/capture/inspect_log.h"

#include <cerrno>
#include <cstring>

#include "host/shared/snapshot_json.h"

namespace host {

InspectLog::InspectLog(std::string path) : path_(std::move(path)), partial_(path_ + ".partial") {
  file_ = std::fopen(partial_.c_str(), "wb");
  if (!file_) {
    error_ = std::strerror(errno);
    return;
  }
  std::setvbuf(file_, nullptr, _IOFBF, 1 << 20);
}

InspectLog::~InspectLog() {
  if (file_) {
    std::fclose(file_);
    std::remove(partial_.c_str());
  }
}

void InspectLog::write(const MachineSnapshot& snapshot) {
  if (!file_ || !error_.empty()) return;
  line_.clear();
  append_snapshot_json(snapshot, true, line_);
  line_ += '\n';
  if (std::fwrite(line_.data(), 1, line_.size(), file_) != line_.size()) error_ = std::strerror(errno);
}

bool InspectLog::finish() {
  if (!file_) return false;
  if (std::fclose(file_) != 0 && error_.empty()) error_ = std::strerror(errno);
  file_ = nullptr;
  if (error_.empty() && std::rename(partial_.c_str(), path_.c_str()) != 0) error_ = std::strerror(errno);
  if (!error_.empty()) std::remove(partial_.c_str());
  return error_.empty();
}

}  // namespace host
