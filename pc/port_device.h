// A device on the ISA bus: it decodes a range of I/O ports.
#pragma once

#include <cstdint>

namespace pc {

class PortDevice {
 public:
  virtual ~PortDevice() = default;
  virtual uint8_t in8(uint16_t port) = 0;
  virtual void out8(uint16_t port, uint8_t value) = 0;
  // A device that moves 16 bits in one access overrides these; otherwise the
  // bus's 16-bit access is the low byte at `port` and the high at `port + 1`.
  virtual uint16_t in16(uint16_t port) {
    const uint16_t low = in8(port);
    return static_cast<uint16_t>(low | (in8(static_cast<uint16_t>(port + 1)) << 8));
  }
  virtual void out16(uint16_t port, uint16_t value) {
    out8(port, static_cast<uint8_t>(value));
    out8(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
  }
};

}  // namespace pc
