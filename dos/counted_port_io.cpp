// The measuring build's ports: the door's port I/O (platform/dos/port_io.cpp),
// each access counted, and the reads of the card's base port (the settling
// reads) apart.
#include "card/gus_registers.h"
#include "dos/frame_profile.h"
#include "platform/dos/port_instructions.h"
#include "platform/platform.h"

namespace {

void count(uint16_t port, bool read) {
  ++dos::profile.port_accesses;
  if (read && port == gus::base_port + gus::mix_control) ++dos::profile.settling_reads;
}

}  // namespace

namespace platform {

void out8(uint16_t port, uint8_t value) {
  if (dos::end_of_interrupt_sent_already(port)) return;
  count(port, false);
  dos::out8_instruction(port, value);
}
void out16(uint16_t port, uint16_t value) {
  count(port, false);
  dos::out16_instruction(port, value);
}
uint8_t in8(uint16_t port) {
  count(port, true);
  return dos::in8_instruction(port);
}
uint16_t in16(uint16_t port) {
  count(port, true);
  return dos::in16_instruction(port);
}

}  // namespace platform
