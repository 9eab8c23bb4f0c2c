// Every port access as one line: "<irq> <dir><width> <port> <value>", where
// <irq> counts the timer interrupts delivered so far.
#pragma once

#include <string>

#include "host/shared/partial_file.h"
#include "pc/machine.h"

namespace host {

class PortTrace : public pc::PortObserver {
 public:
  PortTrace(const pc::Machine& machine, std::string path) : machine_(machine), file_(std::move(path)) {}
  bool ok() const { return file_.ok(); }
  const std::string& error() const { return file_.error(); }
  void on_port_access(pc::PortDirection direction, int width, uint16_t port, uint16_t value) override;
  bool finish() { return file_.finish(); }

 private:
  const pc::Machine& machine_;
  PartialFile file_;
};

// One trace line without its newline; shared by the writer and its tests.
std::string port_trace_line(uint64_t interrupts, pc::PortDirection direction, int width, uint16_t port,
                            uint16_t value);

}  // namespace host
