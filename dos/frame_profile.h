// The measuring build's counts (frame_profile.cpp): the handler's calls and
// the port accesses, which counted_port_io.cpp counts as they go out.
#pragma once

#include <cstdint>

namespace dos {

struct ProfileCounts {
  uint32_t port_accesses = 0;
  uint32_t settling_reads = 0;  // reads of the card's base port
  uint32_t handler_calls = 0;
  uint32_t handler_instructions = 0;
  uint32_t slowest_call = 0;
  uint32_t calls_of_kind[2] = {};  // only the end of interrupt; card traffic
  uint32_t instructions_of_kind[2] = {};
  uint32_t accesses_of_kind[2] = {};
  uint32_t settling_of_kind[2] = {};
};
extern ProfileCounts profile;

}  // namespace dos
