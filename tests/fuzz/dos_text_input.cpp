/*
 * Runs the parsers on one input and aborts at the first result that breaks a rule. The bytes after
 * the first serve twice, as command tail and as variable value, so one input exercises both
 * parsers. The parsed setting then feeds the notice composers, whose text goes through
 * check_lines.
 */
#include "tests/fuzz/dos_text_input.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "dos/card_notice.h"
#include "dos/command_tail.h"
#include "dos/ultrasnd.h"

namespace fuzz {

namespace {

[[noreturn]] void broken(const char* what) {
  std::fprintf(stderr, "dos text input: %s\n", what);
  std::abort();
}

// Lines without control characters (bytes from 80h are code page 437's
// glyphs, which the screen shows), each within the columns and ending in
// CR LF.
void check_lines(const char* text, size_t length) {
  // Comes before the loop, which would otherwise read past the buffer.
  if (length > dos::notice_capacity) broken("a notice longer than its buffer");
  size_t column = 0;
  for (size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Consumes CR and LF as a pair, so an LF on its own falls through to the control character
    // check and aborts.
    if (c == '\r') {
      if (i + 1 >= length || text[i + 1] != '\n') broken("a CR without its LF");
      column = 0;
      ++i;
      continue;
    }
    if (c < 0x20 || c == 0x7F) broken("a control character in a notice");
    if (++column > static_cast<size_t>(dos::notice_columns)) broken("a notice line over 79 columns");
  }
  // An empty notice passes, since column is still 0.
  if (column != 0) broken("a notice that does not end in CR LF");
}

}  // namespace

void check_dos_text(const uint8_t* data, size_t size) {
  if (size == 0) return;
  // The prefix holds 127 bytes of tail after its length byte.
  std::string tail(reinterpret_cast<const char*>(data + 1), std::min<size_t>(size - 1, 127));
  // The length byte may claim more than the input holds: with 4 bytes of input and a length byte
  // of 200, the tail is 3 input bytes and 124 CRs.
  tail.resize(127, '\r');
  const dos::CommandTail command = dos::parse_command_tail(data[0], tail.data());
  if (command.action == dos::CommandTail::Action::unknown) {
    // A length byte of 128 to 255 counts as 127, the end of the tail buffer.
    const size_t end = std::min<size_t>(data[0], 127);
    if (!command.word || command.word < tail.data() || command.word_length == 0 ||
        command.word + command.word_length > tail.data() + end)
      broken("an unknown word outside the tail");
  }

  const std::string value(reinterpret_cast<const char*>(data + 1), size - 1);  // up to its first zero
  const dos::UltrasndSetting setting = dos::parse_ultrasnd(value.c_str());
  const bool allowed = setting.card_port >= dos::lowest_card_port && setting.card_port <= dos::highest_card_port &&
                       setting.card_port % 0x10 == 0;
  if (!allowed) broken("a card port the jumpers do not allow");
  if (setting.source != dos::UltrasndSetting::Source::variable && setting.card_port != dos::default_card_port)
    broken("a malformed variable that moved the card");
  // Comparing the two conditions catches a mismatch in either direction.
  if ((setting.source == dos::UltrasndSetting::Source::malformed) != (setting.problem != nullptr))
    broken("a problem said for a well-formed variable, or none for a malformed one");

  char out[dos::notice_capacity];
  // The first notice is checked before the second overwrites the shared buffer.
  if (setting.source == dos::UltrasndSetting::Source::malformed)
    check_lines(out, dos::compose_malformed_line(setting, value.c_str(), out, sizeof out));
  check_lines(out, dos::compose_no_card_notice(setting, value.c_str(), out, sizeof out));
}

}  // namespace fuzz
