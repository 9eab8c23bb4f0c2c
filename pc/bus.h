// The ISA I/O bus: every port access goes through here, in program order, to
// the device that decodes the port. Nobody decodes an empty port: it reads as
// all ones and ignores writes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "pc/port_device.h"

namespace pc {

enum class PortDirection : char { in = 'i', out = 'o' };

// Sees every access after it has happened (reads with the value read).
class PortObserver {
 public:
  virtual ~PortObserver() = default;
  virtual void on_port_access(PortDirection direction, int width, uint16_t port, uint16_t value) = 0;
};

// Work that a machine owes up to the present and does only when something
// could see it: the sound card's output, which is made in long runs. Whether
// anything is owed is a flag, looked at before every access it guards.
class PortClock {
 public:
  virtual ~PortClock() = default;
  // On every port access: kept inline even where sanitizers swell it.
  [[gnu::always_inline]] void catch_up() {
    if (owing_) settle();
  }

 protected:
  // Does the work owed and clears the flag.
  virtual void settle() = 0;
  bool owing_ = false;
};

class Bus {
 public:
  Bus() : devices_(new PortDevice*[port_count]()), clocked_(new bool[port_count]()) {}
  // Decode ports first..last (inclusive) by `device` (null unmaps them). A
  // later map over the same ports replaces the earlier one. A `clocked`
  // device is one whose state the clock brings up to the present: it is
  // caught up before every access to these ports (the sound card's, whose
  // output is made in long runs, so that an access still falls exactly
  // between the frames where its time puts it).
  void map(uint16_t first, uint16_t last, PortDevice* device, bool clocked = false);
  PortDevice* device_at(uint16_t port) const { return devices_[port]; }
  // No port decoded and nobody watching, as a new bus; the table's storage
  // stays.
  void clear();
  void set_observer(PortObserver* observer) { observer_ = observer; }
  // Caught up before every access to a clocked device and every access that
  // an observer sees, so that what the observer may look at (the output so
  // far) stands as it was at the access.
  void set_clock(PortClock* clock) { clock_ = clock; }

  uint8_t in8(uint16_t port);
  uint16_t in16(uint16_t port);
  void out8(uint16_t port, uint8_t value);
  void out16(uint16_t port, uint16_t value);

 private:
  static constexpr size_t port_count = 0x10000;
  // One per port, indexed by any uint16_t; on the heap, the table is 512 KiB.
  std::unique_ptr<PortDevice*[]> devices_;
  std::unique_ptr<bool[]> clocked_;
  // The ports ever mapped lie in first_mapped_..last_mapped_ (none while
  // first_mapped_ > last_mapped_): what clear() has to clear.
  uint32_t first_mapped_ = port_count;
  uint32_t last_mapped_ = 0;
  PortObserver* observer_ = nullptr;
  PortClock* clock_ = nullptr;

  [[gnu::always_inline]] void catch_up_before(uint16_t port) {
    if ((observer_ || clocked_[port]) && clock_) clock_->catch_up();
  }
};

}  // namespace pc
