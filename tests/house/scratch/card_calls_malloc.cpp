// A card file that allocates through the C library.
#include <cstdint>
#include <cstdlib>

uint16_t* card_new_table() { return static_cast<uint16_t*>(std::malloc(909 * sizeof(uint16_t))); }
