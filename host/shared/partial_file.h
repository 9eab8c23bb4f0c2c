// A file written under FILE.partial and given its name only once it is whole
// (finish()): a capture's ports.log and its inspect log. Dropped unfinished,
// or after a failed write, the partial file is removed.
#pragma once

#include <cstdio>
#include <string>

namespace host {

class PartialFile {
 public:
  explicit PartialFile(std::string path);
  ~PartialFile();
  PartialFile(const PartialFile&) = delete;
  PartialFile& operator=(const PartialFile&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  // `bytes` and then a newline; nothing once a write has failed.
  void write_line(const char* bytes, size_t size);
  bool finish();

 private:
  std::string path_, partial_;
  FILE* file_ = nullptr;
  std::string error_;
};

}  // namespace host
