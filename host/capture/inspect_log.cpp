/*
 * Turns each snapshot into one JSON line, reusing line_'s storage between frames.
 */
#include "host/capture/inspect_log.h"

#include "host/shared/snapshot_json.h"

namespace host {

void InspectLog::write(const MachineSnapshot& snapshot) {
  if (!file_.ok()) return;
  line_.clear();
  append_snapshot_json(snapshot, true, line_);
  file_.write_line(line_.data(), line_.size());
}

}  // namespace host
