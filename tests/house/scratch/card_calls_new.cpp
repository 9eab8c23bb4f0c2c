// A card file that allocates.
#include <cstdint>

uint16_t* card_new_table() { return new uint16_t[909]; }
