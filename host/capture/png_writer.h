// Writes one 320 x 200 picture as an 8-bit palette PNG: its palette indices
// and the 256 colours they name hold the exact colours in a third of the
// bytes of RGB, and an image without filters compresses quickly.
#pragma once

#include <cstdint>
#include <string>

namespace host {

// `palette` holds 256 colours as RGB bytes. Writes `path` itself; returns
// false (with errno-style text in `error`) when the file cannot be written
// completely, and removes it then.
bool write_png_file(const std::string& path, const uint8_t* indices, const uint8_t* palette, int width, int height,
                    std::string& error);

}  // namespace host
