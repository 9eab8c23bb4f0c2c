// Port I/O on the machine itself: each access once, in program order, to the
// port where the card was placed.
#include "platform/dos/port_instructions.h"
#include "platform/platform.h"

namespace platform {

void out8(uint16_t port, uint8_t value) {
  if (!dos::end_of_interrupt_sent_already(port)) dos::out8_instruction(port, value);
}
void out16(uint16_t port, uint16_t value) { dos::out16_instruction(port, value); }
uint8_t in8(uint16_t port) { return dos::in8_instruction(port); }
uint16_t in16(uint16_t port) { return dos::in16_instruction(port); }

}  // namespace platform
