// Serialises a Module into the bytes of a module file.
#pragma once

#include "tools/song/module_data.h"

#include <cstdint>
#include <vector>

namespace song {

// Throws std::runtime_error when a field does not fit the format.
std::vector<uint8_t> write_module(const Module& module);

}  // namespace song
