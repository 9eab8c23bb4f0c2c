// The sound card's ports as the machine puts them on the bus. The machine
// makes the card's output in long runs, not frame by frame; before an access
// reaches the card, the frames due up to the present are made, so that the
// access still falls exactly between the frames where its time puts it.
#pragma once

#include <cstdint>

#include "pc/bus.h"
#include "pc/port_device.h"

namespace pc {

class SoundSlot : public PortDevice {
 public:
  explicit SoundSlot(PortClock& clock) : clock_(clock) {}
  void plug(PortDevice* card) { card_ = card; }
  PortDevice* card() const { return card_; }

  uint8_t in8(uint16_t port) override;
  void out8(uint16_t port, uint8_t value) override;
  uint16_t in16(uint16_t port) override;
  void out16(uint16_t port, uint16_t value) override;

 private:
  PortClock& clock_;
  PortDevice* card_ = nullptr;
};

}  // namespace pc
