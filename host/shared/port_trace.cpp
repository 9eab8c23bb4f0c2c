#include "host/shared/port_trace.h"

#include <cerrno>
#include <cinttypes>
#include <cstring>

namespace host {

std::string port_trace_line(uint64_t interrupts, pc::PortDirection direction, int width, uint16_t port,
                            uint16_t value) {
  char line[48];
  if (width == 8)
    std::snprintf(line, sizeof line, "%" PRIu64 " %c8 %04x %02x", interrupts, static_cast<char>(direction), port,
                  value & 0xFF);
  else
    std::snprintf(line, sizeof line, "%" PRIu64 " %c16 %04x %04x", interrupts, static_cast<char>(direction), port,
                  value);
  return line;
}

PortTrace::PortTrace(const pc::Machine& machine, std::string path)
    : machine_(machine), path_(std::move(path)), partial_(path_ + ".partial") {
  file_ = std::fopen(partial_.c_str(), "wb");
  if (!file_) {
    error_ = std::strerror(errno);
    return;
  }
  std::setvbuf(file_, nullptr, _IOFBF, 1 << 20);
}

PortTrace::~PortTrace() {
  if (file_) {
    std::fclose(file_);
    std::remove(partial_.c_str());
  }
}

void PortTrace::on_port_access(pc::PortDirection direction, int width, uint16_t port, uint16_t value) {
  if (!file_ || !error_.empty()) return;
  const std::string line = port_trace_line(machine_.timer_interrupts(), direction, width, port, value);
  if (std::fputs(line.c_str(), file_) < 0 || std::fputc('\n', file_) == EOF) error_ = std::strerror(errno);
}

bool PortTrace::finish() {
  if (!file_) return false;
  if (std::fclose(file_) != 0 && error_.empty()) error_ = std::strerror(errno);
  file_ = nullptr;
  if (error_.empty() && std::rename(partial_.c_str(), path_.c_str()) != 0) error_ = std::strerror(errno);
  if (!error_.empty()) std::remove(partial_.c_str());
  return error_.empty();
}

}  // namespace host
