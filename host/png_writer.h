// Writes one 320 x 200 RGB picture as a PNG file.
#pragma once

#include <cstdint>
#include <string>

namespace host {

// Returns false (with errno-style text in `error`) when the file cannot be
// written completely; no file is left behind then.
bool write_png(const std::string& path, const uint8_t* rgb, int width, int height, std::string& error);

}  // namespace host
