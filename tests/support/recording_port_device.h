// Stands in front of a device on the bus and writes down every access, in
// order, with the value moved. Reads go to the inner device, or, without
// one, come from a script (0 when it runs dry).
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "pc/bus.h"
#include "pc/port_device.h"

namespace test {

struct PortAccess {
  char dir;  // 'o' or 'i'
  int width;  // 8 or 16
  uint16_t port;
  uint16_t value;
  bool operator==(const PortAccess&) const = default;
};

// "o8 0313 4c": the trace's notation, for readable failures.
std::string to_string(const PortAccess& access);
std::string to_string(const std::vector<PortAccess>& accesses);
void PrintTo(const PortAccess& access, std::ostream* os);

inline PortAccess out8(uint16_t port, uint8_t value) { return {'o', 8, port, value}; }
inline PortAccess out16(uint16_t port, uint16_t value) { return {'o', 16, port, value}; }
inline PortAccess in8(uint16_t port, uint8_t value) { return {'i', 8, port, value}; }
inline PortAccess in16(uint16_t port, uint16_t value) { return {'i', 16, port, value}; }

class RecordingPortDevice : public pc::PortDevice {
 public:
  explicit RecordingPortDevice(pc::PortDevice* inner = nullptr) : inner_(inner) {}
  uint8_t in8(uint16_t port) override;
  void out8(uint16_t port, uint8_t value) override;
  uint16_t in16(uint16_t port) override;
  void out16(uint16_t port, uint16_t value) override;

  std::vector<PortAccess> accesses;
  std::deque<uint16_t> scripted_reads;  // used when there is no inner device

 private:
  uint16_t next_scripted();
  pc::PortDevice* inner_;
};

struct PortRange {
  uint16_t first, last;
};

// Puts one recorder in front of whatever decodes the given port ranges (all
// of one device), for the lifetime of this object; without `forward` the
// device is taken off the bus and reads come from the script.
class RecorderInFront {
 public:
  RecorderInFront(pc::Bus& bus, std::vector<PortRange> ranges, bool forward = true);
  ~RecorderInFront();
  RecordingPortDevice& recorder() { return recorder_; }
  std::vector<PortAccess>& accesses() { return recorder_.accesses; }

 private:
  pc::Bus& bus_;
  std::vector<PortRange> ranges_;
  std::vector<pc::PortDevice*> previous_;
  RecordingPortDevice recorder_;
};

// The UltraSound's two port windows at `base`.
std::vector<PortRange> card_ports(uint16_t base = 0x210);

}  // namespace test
