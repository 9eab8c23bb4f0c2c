// Painter's order: one depth key per face from its rotated z, and the
// recursive quicksort that puts them from the farthest to the nearest.
#pragma once

#include <cstdint>

// depth_keys[f] = (z of face f's three rotated vertices summed in 16 bits, f).
void build_depth_keys();

// Sorts depth_keys lo..hi (0 <= lo < hi <= 255) in place by ascending depth.
// Not stable: the order of equal depths is the one its steps produce, and it
// is part of the picture. Calls outside those bounds do nothing.
void sort_keys(int16_t lo, int16_t hi);

// The recursion's current and deepest level since the gauge was last reset.
// Every level takes stack: this recursion is the DOS program's deepest use,
// which its link sizes the stack for (platform/dos/dos.ld); the 1,024 bytes
// of the emulated PC's layout would not hold it.
extern uint16_t sort_level;
extern uint16_t sort_level_peak;
