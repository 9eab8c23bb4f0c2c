// Is there a card where it was placed? Asked once, before anything else
// touches the card (the system's port: the door sends it where the card was
// placed).
#pragma once

#include <cstdint>

namespace dos {

// A DRAM write and read-back at address 0: always these 13 accesses, in this
// order, whatever the card answers (base = the card's port):
//   out8 base+103h 4Ch, out8 base+105h 01h    run the chip (DAC off)
//   out8 base+103h 43h, out16 base+104h 0000h DRAM address 0
//   out8 base+103h 44h, out8 base+105h 00h
//   out8 base+107h 55h, in8 base+107h         55h back?
//   out8 base+107h AAh, in8 base+107h         AAh back?
//   out8 base+107h 00h                        the byte as it was
//   out8 base+103h 4Ch, out8 base+105h 00h    back into reset
bool card_answers(uint16_t base);

}  // namespace dos
