// The DOS program's start in C++, after start.asm's checks (386, real mode)
// and before the system runs: where the card answers, then the program.
#include "card/gus_registers.h"
#include "dos/card_probe.h"
#include "dos/program_entry.h"
#include "platform/dos/dos_door.h"

// The card's base port of this build: the system talks to gus::base_port,
// and the door moves its accesses to where the card sits (DOSBox 0.74 cannot
// put its card at 210h).
#ifndef DOS_CARD_PORT
#define DOS_CARD_PORT 0x210
#endif

extern "C" [[noreturn]] void dos_main() {
  dos::place_card(gus::base_port, DOS_CARD_PORT);
  dos::tell_if_no_card(DOS_CARD_PORT);
  dos::enter_program();
}
