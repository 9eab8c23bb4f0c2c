// A card file that reaches into the emulated PC.
#include "card/gus.h"
#include "pc/clock.h"

uint64_t card_clock_units() { return pc::time_units_per_second; }
