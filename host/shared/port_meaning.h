// What a port access means on this PC: the interrupt controller's end of
// interrupt, the interval timer's control and count, and the UltraSound's
// voice and register selects, register data by name and DRAM bytes. The card's
// selects are state: one PortMeaning follows them access by access, as the
// card does.
#pragma once

#include <cstdint>
#include <string>

#include "host/shared/machine_snapshot.h"

namespace host {

class PortMeaning {
 public:
  explicit PortMeaning(uint16_t card_base_port) : base_(card_base_port) {}

  // The access's meaning (e.g. "voice 3", "select frequency control",
  // "frequency control = 0x1a2c", "DRAM 0x00123 = 0x7f", "end of interrupt"),
  // and whether it belongs to the card's DRAM, the timer or the end of
  // interrupt (`kind`; left as it is for any other access). Follows the
  // card's selects.
  std::string decode(char direction, int width, uint16_t port, uint16_t value, AccessKind& kind);
  // The same without the words: the selects followed, the kind set.
  void follow(char direction, int width, uint16_t port, uint16_t value, AccessKind& kind);

 private:
  void follow_dram_address(char direction, int width, uint16_t value, bool high_byte);
  std::string register_data(char direction, int width, uint16_t value, bool high_byte) const;

  uint16_t base_;
  uint8_t voice_ = 0;
  uint8_t register_ = 0;
  uint32_t dram_address_ = 0;
};

// The name of a GF1 register by its select number ("ramp rate", "DRAM address
// low"); reads (number | 0x80) are named after what they read back.
std::string gf1_register_name(uint8_t reg);

}  // namespace host
