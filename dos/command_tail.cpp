/*
 * Walks the tail word by word without copying it, and stops at the first word that isn't a help
 * request. The word handed back points into the caller's text, which must stay in place while the
 * result is used.
 */
#include "dos/command_tail.h"

namespace dos {

namespace {

constexpr uint8_t longest_tail = 127;  // 80h..FFh, less the CR

bool blank(char c) { return c == ' ' || c == '\t'; }

bool asks_for_help(const char* word, uint8_t length) {
  if (length != 2 || (word[0] != '/' && word[0] != '-')) return false;
  return word[1] == '?' || word[1] == 'h' || word[1] == 'H';
}

}  // namespace

CommandTail parse_command_tail(uint8_t length, const char* text) {
  if (length > longest_tail) length = longest_tail;
  uint8_t end = 0;
  while (end < length && text[end] != '\r') ++end;
  CommandTail tail;
  for (uint8_t i = 0; i < end;) {
    if (blank(text[i])) {
      ++i;
      continue;
    }
    uint8_t n = 0;
    while (i + n < end && !blank(text[i + n])) ++n;
    if (!asks_for_help(text + i, n)) {
      tail.action = CommandTail::Action::unknown;
      tail.word = text + i;
      tail.word_length = n;
      return tail;
    }
    // No return yet: in "/? x" the later x still makes the result unknown.
    tail.action = CommandTail::Action::help;
    i = static_cast<uint8_t>(i + n);
  }
  return tail;
}

}  // namespace dos
