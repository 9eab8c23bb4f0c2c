/*
 * Streams lines into a temporary file and renames it to its final name on success. The first error
 * is kept and stops later writes.
 */
#include "host/shared/partial_file.h"

#include <cerrno>
#include <cstring>

namespace host {

PartialFile::PartialFile(std::string path) : path_(std::move(path)), partial_(path_ + ".partial") {
  file_ = std::fopen(partial_.c_str(), "wb");
  if (!file_) {
    error_ = std::strerror(errno);
    return;
  }
  // Has to precede the first write to the stream.
  std::setvbuf(file_, nullptr, _IOFBF, 1 << 20);
}

PartialFile::~PartialFile() {
  // Still open means finish() was not called.
  if (file_) {
    std::fclose(file_);
    std::remove(partial_.c_str());
  }
}

void PartialFile::write_line(const char* bytes, size_t size) {
  if (!file_ || !error_.empty()) return;
  if (std::fwrite(bytes, 1, size, file_) != size || std::fputc('\n', file_) == EOF) error_ = std::strerror(errno);
}

bool PartialFile::finish() {
  if (!file_) return false;
  // Closing flushes the buffer, so a full disk may show only here, before the rename.
  if (std::fclose(file_) != 0 && error_.empty()) error_ = std::strerror(errno);
  file_ = nullptr;
  if (error_.empty() && std::rename(partial_.c_str(), path_.c_str()) != 0) error_ = std::strerror(errno);
  if (!error_.empty()) std::remove(partial_.c_str());
  return error_.empty();
}

}  // namespace host
