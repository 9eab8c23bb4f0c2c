/*
 * Logs port traffic in the order it happens and renders it as one text line per access.
 * RecorderInFront notes which device answers each port, maps its recorder over the ranges and puts
 * the noted devices back when destroyed, so the bus must outlive it.
 */
#include "tests/support/recording_port_device.h"

#include <cstdio>
#include <ostream>

namespace test {

std::string to_string(const PortAccess& access) {
  char text[32];
  if (access.width == 8)
    std::snprintf(text, sizeof text, "%c8 %04x %02x", access.dir, access.port, access.value);
  else
    std::snprintf(text, sizeof text, "%c16 %04x %04x", access.dir, access.port, access.value);
  return text;
}

std::string to_string(const std::vector<PortAccess>& accesses) {
  std::string text;
  for (const PortAccess& access : accesses) text += to_string(access) + "\n";
  return text;
}

void PrintTo(const PortAccess& access, std::ostream* os) { *os << to_string(access); }

uint16_t RecordingPortDevice::next_scripted() {
  if (scripted_reads.empty()) return 0;
  const uint16_t value = scripted_reads.front();
  scripted_reads.pop_front();
  return value;
}

uint8_t RecordingPortDevice::in8(uint16_t port) {
  // Each scripted read takes one entry whatever its width; an 8-bit read keeps the low byte, so
  // 0x1234 gives 0x34.
  const uint8_t value = inner_ ? inner_->in8(port) : static_cast<uint8_t>(next_scripted());
  accesses.push_back({'i', 8, port, value});
  return value;
}

void RecordingPortDevice::out8(uint16_t port, uint8_t value) {
  // A write is logged before it is passed on; a read is logged afterwards, because its value is
  // not known sooner.
  accesses.push_back({'o', 8, port, value});
  if (inner_) inner_->out8(port, value);
}

uint16_t RecordingPortDevice::in16(uint16_t port) {
  const uint16_t value = inner_ ? inner_->in16(port) : next_scripted();
  accesses.push_back({'i', 16, port, value});
  return value;
}

void RecordingPortDevice::out16(uint16_t port, uint16_t value) {
  accesses.push_back({'o', 16, port, value});
  if (inner_) inner_->out16(port, value);
}

// Needs at least one range. The inner device is looked up before the recorder is mapped, or the
// recorder would find itself. The parameter has been moved from by then, hence ranges_, which is
// declared ahead of recorder_.
RecorderInFront::RecorderInFront(pc::Bus& bus, std::vector<PortRange> ranges, bool forward)
    : bus_(bus), ranges_(std::move(ranges)), recorder_(forward ? bus.device_at(ranges_.front().first) : nullptr) {
  for (const PortRange& range : ranges_) {
    // The 32-bit counter lets a range end at 0xFFFF; a 16-bit one would wrap to 0 and never pass
    // the end.
    for (uint32_t port = range.first; port <= range.last; ++port)
      previous_.push_back(bus.device_at(static_cast<uint16_t>(port)));
    bus.map(range.first, range.last, &recorder_);
  }
}

RecorderInFront::~RecorderInFront() {
  // Runs on across the ranges, matching the order in which the constructor filled previous_.
  size_t i = 0;
  for (const PortRange& range : ranges_)
    for (uint32_t port = range.first; port <= range.last; ++port, ++i)
      bus_.map(static_cast<uint16_t>(port), static_cast<uint16_t>(port), previous_[i]);
}

std::vector<PortRange> card_ports(uint16_t base) {
  return {{base, static_cast<uint16_t>(base + 0x00F)}, {static_cast<uint16_t>(base + 0x100), static_cast<uint16_t>(base + 0x10F)}};
}

}  // namespace test
