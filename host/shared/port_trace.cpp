/*
 * Formats each port access as a text line, stamped with the machine's interrupt count, and appends
 * it to the trace file.
 */
#include "host/shared/port_trace.h"

#include <cinttypes>
#include <cstdio>

namespace host {

std::string port_trace_line(uint64_t interrupts, pc::PortDirection direction, int width, uint16_t port,
                            uint16_t value) {
  // The longest line fits: a 20-digit count and 14 more characters, plus the terminator, make 35.
  char line[48];
  if (width == 8)
    std::snprintf(line, sizeof line, "%" PRIu64 " %c8 %04x %02x", interrupts, static_cast<char>(direction), port,
                  value & 0xFF);
  else
    std::snprintf(line, sizeof line, "%" PRIu64 " %c16 %04x %04x", interrupts, static_cast<char>(direction), port,
                  value);
  return line;
}

void PortTrace::on_port_access(pc::PortDirection direction, int width, uint16_t port, uint16_t value) {
  // Spares the formatting once a write has failed.
  if (!file_.ok()) return;
  const std::string line = port_trace_line(machine_.timer_interrupts(), direction, width, port, value);
  file_.write_line(line.data(), line.size());
}

}  // namespace host
