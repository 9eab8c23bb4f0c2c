// --inspect-log FILE: one JSON line per frame with the machine's snapshot
// (host/shared/snapshot_json.h, docs/inspect-log.md), written as FILE.partial
// and given its name when the capture has succeeded.
#pragma once

#include <string>

#include "host/shared/machine_snapshot.h"
#include "host/shared/partial_file.h"

namespace host {

class InspectLog {
 public:
  explicit InspectLog(std::string path) : file_(std::move(path)) {}
  bool ok() const { return file_.ok(); }
  const std::string& error() const { return file_.error(); }
  void write(const MachineSnapshot& snapshot);
  bool finish() { return file_.finish(); }

 private:
  PartialFile file_;
  std::string line_;
};

}  // namespace host
