// The score's pattern files: one line per row,
//   NN  C-2 01 A04 | --- .. ... | ...
// row number (00..63, in order), then four cells separated by '|'. A cell is
// a note (C-1..B-3, or --- for none), a sample number (01..31, or ..) and an
// effect with its parameter in three hex digits (or ... for none).
#pragma once

#include "tools/song/module_data.h"

#include <string>
#include <string_view>

namespace song {

// Parses one cell's text, e.g. "C-2 01 A04". Throws std::invalid_argument
// with the reason on any malformed or undefined content.
Cell parse_cell(std::string_view text);

// The cell as the score writes it; parse_cell(cell_text(c)) == c.
std::string cell_text(const Cell& cell);

// Parses a whole pattern file; `where` names it in error messages.
// Throws SourceError.
Pattern parse_pattern(std::string_view text, const std::string& where);

}  // namespace song
