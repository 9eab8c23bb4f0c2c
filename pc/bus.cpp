/*
 * Routes each port access through a table with one entry per port. An access first lets the clock
 * catch up where needed, then reaches the device, and is reported to the observer last.
 */
#include "pc/bus.h"

#include <algorithm>

namespace pc {

void Bus::map(uint16_t first, uint16_t last, PortDevice* device, bool clocked) {
  first_mapped_ = std::min<uint32_t>(first_mapped_, first);
  last_mapped_ = std::max<uint32_t>(last_mapped_, last);
  // The counter has 32 bits: a 16-bit one would wrap at last = 0xFFFF and never end the loop.
  for (uint32_t port = first; port <= last; ++port) {
    devices_[port] = device;
    clocked_[port] = device && clocked;
  }
}

void Bus::clear() {
  // On a bus with nothing mapped the range runs from 0x10000 to 0, so the loop does not run.
  for (uint32_t port = first_mapped_; port <= last_mapped_; ++port) {
    devices_[port] = nullptr;
    clocked_[port] = false;
  }
  first_mapped_ = port_count;
  last_mapped_ = 0;
  observer_ = nullptr;
  clock_ = nullptr;
}

uint8_t Bus::in8(uint16_t port) {
  catch_up_before(port);
  PortDevice* device = devices_[port];
  const uint8_t value = device ? device->in8(port) : 0xFF;
  if (observer_) observer_->on_port_access(PortDirection::in, 8, port, value);
  return value;
}

uint16_t Bus::in16(uint16_t port) {
  catch_up_before(port);
  PortDevice* device = devices_[port];
  const uint16_t value = device ? device->in16(port) : 0xFFFF;
  if (observer_) observer_->on_port_access(PortDirection::in, 16, port, value);
  return value;
}

void Bus::out8(uint16_t port, uint8_t value) {
  catch_up_before(port);
  if (PortDevice* device = devices_[port]) device->out8(port, value);
  // Reported even when no device decodes the port.
  if (observer_) observer_->on_port_access(PortDirection::out, 8, port, value);
}

void Bus::out16(uint16_t port, uint16_t value) {
  catch_up_before(port);
  if (PortDevice* device = devices_[port]) device->out16(port, value);
  if (observer_) observer_->on_port_access(PortDirection::out, 16, port, value);
}

}  // namespace pc
