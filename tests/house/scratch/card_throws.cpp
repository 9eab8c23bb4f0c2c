// A card file that reports a failure by throwing.
#include <cstdint>

void card_check_port(uint16_t port) {
  if (port != 0x210) throw port;
}
