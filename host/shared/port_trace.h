// Every port access as one line: "<irq> <dir><width> <port> <value>", where
// <irq> counts the timer interrupts delivered so far.
#pragma once

#include <cstdio>
#include <string>

#include "pc/machine.h"

namespace host {

class PortTrace : public pc::PortObserver {
 public:
  PortTrace(const pc::Machine& machine, std::string path);
  ~PortTrace() override;
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  void on_port_access(pc::PortDirection direction, int width, uint16_t port, uint16_t value) override;
  bool finish();

 private:
  const pc::Machine& machine_;
  std::string path_, partial_;
  FILE* file_ = nullptr;
  std::string error_;
};

// One trace line without its newline; shared by the writer and its tests.
std::string port_trace_line(uint64_t interrupts, pc::PortDirection direction, int width, uint16_t port,
                            uint16_t value);

}  // namespace host
