#include "pc/bus.h"

namespace pc {

void Bus::map(uint16_t first, uint16_t last, PortDevice* device) {
  for (uint32_t port = first; port <= last; ++port) devices_[port] = device;
}

uint8_t Bus::in8(uint16_t port) {
  catch_up_if_observed();
  PortDevice* device = devices_[port];
  const uint8_t value = device ? device->in8(port) : 0xFF;
  if (observer_) observer_->on_port_access(PortDirection::in, 8, port, value);
  return value;
}

uint16_t Bus::in16(uint16_t port) {
  catch_up_if_observed();
  PortDevice* device = devices_[port];
  const uint16_t value = device ? device->in16(port) : 0xFFFF;
  if (observer_) observer_->on_port_access(PortDirection::in, 16, port, value);
  return value;
}

void Bus::out8(uint16_t port, uint8_t value) {
  catch_up_if_observed();
  if (PortDevice* device = devices_[port]) device->out8(port, value);
  if (observer_) observer_->on_port_access(PortDirection::out, 8, port, value);
}

void Bus::out16(uint16_t port, uint16_t value) {
  catch_up_if_observed();
  if (PortDevice* device = devices_[port]) device->out16(port, value);
  if (observer_) observer_->on_port_access(PortDirection::out, 16, port, value);
}

}  // namespace pc
