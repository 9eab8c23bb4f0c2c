// A MachineSnapshot as one line of JSON (no newline), the same bytes on every
// host: the capture's --inspect-log writes it, the page draws from it. The
// fields are described in docs/inspect-log.md. Without `accesses` the port
// accesses are left out (the page's panels draw from the interrupts' counts).
#pragma once

#include <string>

#include "host/shared/machine_snapshot.h"

namespace host {

void append_snapshot_json(const MachineSnapshot& snapshot, bool accesses, std::string& out);

const char* interrupt_work_name(InterruptWork work);
const char* access_kind_name(AccessKind kind);

}  // namespace host
