/*
 * Builds both port messages in two stages: a compose function appends literals, the port in hex
 * and the raw variable to a fixed Text, then finish passes its bytes to wrap_paragraph, which
 * alone writes to the caller's buffer. Neither buffer gets a terminating zero, so the returned
 * length is the only end mark. Text that exceeds either capacity is dropped without an error.
 */
#include "dos/card_notice.h"

namespace dos {

namespace {

// The variable's value as shown: this many characters, then "...".
constexpr size_t shown_value_characters = 60;

struct Text {
  char bytes[notice_capacity];
  size_t length = 0;

  void add(char c) {
    if (length < sizeof bytes) bytes[length++] = c;
  }
  void add(const char* text) {
    while (*text) add(*text++);
  }
  // Digits come out lowest first and are added in reverse: 0x210 yields 0, 1, 2 and shows as 210.
  // The do loop runs once even for zero, which shows as 0.
  void add_hex(uint16_t value) {
    char digits[4];
    int n = 0;
    do {
      digits[n++] = "0123456789ABCDEF"[value & 15];
      value = static_cast<uint16_t>(value >> 4);
    } while (value != 0);
    while (n > 0) add(digits[--n]);
  }
  // The value as it is, but never a control character (shown as '?').
  void add_value(const char* value) {
    size_t i = 0;
    for (; value[i] != 0 && i < shown_value_characters; ++i) {
      const auto c = static_cast<unsigned char>(value[i]);
      add(c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c));
    }
    // A byte other than zero here means the limit stopped the loop, so a value of exactly 60
    // characters gets no dots.
    if (value[i] != 0) add("...");
  }
};

size_t finish(const Text& text, char* out, size_t capacity) {
  return wrap_paragraph(text.bytes, text.length, notice_columns, out, capacity);
}

}  // namespace

size_t wrap_paragraph(const char* text, size_t length, int columns, char* out, size_t capacity) {
  size_t written = 0;
  const auto put = [&](char c) {
    if (written < capacity) out[written++] = c;
  };
  const auto width = static_cast<size_t>(columns);
  size_t line = 0;  // characters on the current line
  size_t i = 0;
  while (i < length) {
    while (i < length && text[i] == ' ') ++i;
    size_t n = 0;
    while (i + n < length && text[i + n] != ' ') ++n;
    if (n == 0) break;
    // The 1 is the space before the word: at 79 columns with 70 characters on the line, a word of
    // 8 still fits, and one of 9 moves down.
    if (line > 0 && line + 1 + n > width) {
      put('\r');
      put('\n');
      line = 0;
    }
    if (line > 0) {
      put(' ');
      ++line;
    }
    for (size_t k = 0; k < n; ++k) {
      // Only a word longer than the width reaches this break: 100 characters at 79 columns become
      // 79 and 21.
      if (line == width) {
        put('\r');
        put('\n');
        line = 0;
      }
      put(text[i + k]);
      ++line;
    }
    i += n;
  }
  if (line > 0) {
    put('\r');
    put('\n');
  }
  return written;
}

size_t compose_malformed_line(const UltrasndSetting& setting, const char* value, char* out, size_t capacity) {
  Text text;
  text.add("ULTRASND=");
  text.add_value(value ? value : "");
  text.add(": ");
  text.add(setting.problem ? setting.problem : "malformed");
  text.add("; port ");
  text.add_hex(setting.card_port);
  text.add("h used.");
  return finish(text, out, capacity);
}

size_t compose_no_card_notice(const UltrasndSetting& setting, const char* value, char* out, size_t capacity) {
  using Source = UltrasndSetting::Source;
  Text text;
  text.add("No UltraSound answers at port ");
  text.add_hex(setting.card_port);
  text.add("h, ");
  switch (setting.source) {
    case Source::variable:
      text.add("from ULTRASND=");
      text.add_value(value ? value : "");
      text.add(". Is that where the card's jumpers put it?");
      break;
    case Source::unset:
      text.add("the default, as ULTRASND is not set. Elsewhere? SET ULTRASND=240,3,3,5,5 names 240h.");
      break;
    case Source::malformed:
      text.add("the default, as ULTRASND is malformed. SET ULTRASND=240,3,3,5,5 names 240h.");
      break;
  }
  text.add(" Running silent in 3 seconds; a key now returns to DOS.");
  return finish(text, out, capacity);
}

}  // namespace dos
