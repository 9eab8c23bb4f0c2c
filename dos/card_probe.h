// Is there a card where it was placed? Asked once, before anything else
// touches the card.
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

// Probes the card through the system's port (the door sends it to
// `card_port`, where the card was placed); without a card there, says so
// (naming the port that the ULTRASND variable gives, if any), waits three
// seconds so that the line can be read before the mode set clears the
// screen, and lets the program run on, silent.
void tell_if_no_card(uint16_t card_port);

}  // namespace dos
