// What the DOS program tells the user about the card's port before the
// system starts: a line when ULTRASND is malformed, and the notice when no
// card answers where it looked. Pure functions of the setting, built for DOS
// and natively (tests/dos_host/ checks their text). Every text is wrapped at
// word boundaries into lines of at most 79 characters (a full 80th column
// would make the screen wrap before the CR LF), each ending in CR LF, and
// carries the variable's value as it is (non-printing characters as '?'),
// so it is written with a length (int 21h AH=40h), never up to a '$'.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dos/ultrasnd.h"

namespace dos {

constexpr size_t notice_capacity = 640;
constexpr int notice_columns = 79;

// "ULTRASND=<value>: <problem>; port 210h used." `value` is the raw text.
// Returns the length written to `out` (at most `capacity`).
size_t compose_malformed_line(const UltrasndSetting& setting, const char* value, char* out, size_t capacity);

// The notice when no card answers at setting.card_port: the port tried and
// why that one (the variable, or the default because it is unset or
// malformed), what to do, and that the program runs on silent after three
// seconds unless a key returns to DOS.
size_t compose_no_card_notice(const UltrasndSetting& setting, const char* value, char* out, size_t capacity);

// Greedy wrapping of one paragraph (words separated by single spaces) into
// lines of at most `columns` characters ending in CR LF; a word longer than a
// line is cut. Returns the length written.
size_t wrap_paragraph(const char* text, size_t length, int columns, char* out, size_t capacity);

}  // namespace dos
