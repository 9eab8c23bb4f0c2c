// --inspect-log FILE: one JSON line per frame with the machine's snapshot
// (host/shared/snapshot_json.h, docs/inspect-log.md), written as FILE.partial
// and given its name when the capture has succeeded.
#pragma once

#include <cstdio>
#include <string>

#include "host/shared/machine_snapshot.h"

namespace host {

class InspectLog {
 public:
  explicit InspectLog(std::string path);
  ~InspectLog();
  InspectLog(const InspectLog&) = delete;
  InspectLog& operator=(const InspectLog&) = delete;
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  void write(const MachineSnapshot& snapshot);
  bool finish();

 private:
  std::string path_, partial_;
  FILE* file_ = nullptr;
  std::string line_;
  std::string error_;
};

}  // namespace host
