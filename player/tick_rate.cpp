#include "player/tick_rate.h"

#include "player/song_state.h"

void set_tick_rate(uint16_t hz) {
  // hz * 2^32 / 1000 as two 16-bit long-division steps, as an 8086 would.
  const uint32_t high_dividend = static_cast<uint32_t>(hz) << 16;
  const uint16_t q1 = static_cast<uint16_t>(high_dividend / 1000);
  const uint32_t r1 = high_dividend % 1000;
  const uint16_t q2 = static_cast<uint16_t>((r1 << 16) / 1000);
  song.tick_step = (static_cast<uint32_t>(q1) << 16) | q2;
}
