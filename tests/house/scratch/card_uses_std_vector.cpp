// A card file that keeps its voices in a growing container.
#include <cstdint>
#include <vector>

std::vector<uint8_t> card_voices;
void card_add_voice(uint8_t voice) { card_voices.push_back(voice); }
