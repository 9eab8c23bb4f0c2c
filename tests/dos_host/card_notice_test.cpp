// The card notices as the screen shows them: the exact text for each way the
// port was chosen, and the wrapping that keeps every line within 79 columns
// whatever the variable holds.
#include "dos/card_notice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Composes the start-up texts about ULTRASND and checks them twice over: word for word for known
// settings, then by layout rules for awkward values. The helpers parse the raw value and hand both
// the setting and the raw text to the composer, because the notice quotes the variable as well as
// the port. A null value stands for an unset variable. The returned count marks the end of the
// text, and the result is split at CR LF before its lines are measured. The wrapping is also
// tested by itself, with widths small enough to count by hand.
std::string no_card_notice(const char* value) {
  char out[dos::notice_capacity];
  const size_t n = dos::compose_no_card_notice(dos::parse_ultrasnd(value), value, out, sizeof out);
  return {out, n};
}

// The column test below also calls this with well-formed values, for which the parser gives no
// problem text, so the composer has to cope with a null reason.
std::string malformed_line(const char* value) {
  char out[dos::notice_capacity];
  const size_t n = dos::compose_malformed_line(dos::parse_ultrasnd(value), value, out, sizeof out);
  return {out, n};
}

// The lines without their CR LF; fails if one lacks it.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find("\r\n", at);
    // Stopping here matters: npos + 2 wraps round to 1, and the search would start over without
    // end.
    if (end == std::string::npos) {
      ADD_FAILURE() << "a line without CR LF: " << text.substr(at);
      break;
    }
    lines.push_back(text.substr(at, end - at));
    // Steps over both CR and LF. Two line ends in a row therefore give an empty line, which the
    // column test rejects.
    at = end + 2;
  }
  return lines;
}

struct NoticeCase {
  // Becomes the end of the test's name, so it may hold only letters, digits and underscores, and
  // must be unique.
  const char* name;
  const char* value;
  const char* text;
};

class NoCardNotice : public ::testing::TestWithParam<NoticeCase> {};

TEST_P(NoCardNotice, SaysWhichPortWasTriedAndWhy) {
  EXPECT_EQ(no_card_notice(GetParam().value), GetParam().text);
}

// The 210,1,1,11,5 case uses the same port as the default, so the wording must follow where the
// port came from and not its number. The second line of the malformed case is exactly 79
// characters long, which catches a limit that is off by one.
INSTANTIATE_TEST_SUITE_P(
    Settings, NoCardNotice,
    ::testing::Values(
        NoticeCase{"unset", nullptr,
                   "No UltraSound answers at port 210h, the default, as ULTRASND is not set.\r\n"
                   "Elsewhere? SET ULTRASND=240,3,3,5,5 names 240h. Running silent in 3 seconds; a\r\n"
                   "key now returns to DOS.\r\n"},
        NoticeCase{"from_the_variable", "240,3,3,5,5",
                   "No UltraSound answers at port 240h, from ULTRASND=240,3,3,5,5. Is that where\r\n"
                   "the card's jumpers put it? Running silent in 3 seconds; a key now returns to\r\n"
                   "DOS.\r\n"},
        NoticeCase{"variable_at_the_default", "210,1,1,11,5",
                   "No UltraSound answers at port 210h, from ULTRASND=210,1,1,11,5. Is that where\r\n"
                   "the card's jumpers put it? Running silent in 3 seconds; a key now returns to\r\n"
                   "DOS.\r\n"},
        NoticeCase{"malformed", "24O,3,3,5,5",
                   "No UltraSound answers at port 210h, the default, as ULTRASND is malformed. SET\r\n"
                   "ULTRASND=240,3,3,5,5 names 240h. Running silent in 3 seconds; a key now returns\r\n"
                   "to DOS.\r\n"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(MalformedLine, NamesTheValueTheReasonAndThePortUsed) {
  EXPECT_EQ(malformed_line("24O,3,3,5,5"), "ULTRASND=24O,3,3,5,5: port not hexadecimal; port 210h used.\r\n");
  EXPECT_EQ(malformed_line("240"), "ULTRASND=240: not five fields: port,DMA,DMA,IRQ,IRQ; port 210h used.\r\n");
  EXPECT_EQ(malformed_line(""), "ULTRASND=: not five fields: port,DMA,DMA,IRQ,IRQ; port 210h used.\r\n");
}

// Values a user may have: long ones, one without blanks longer than a line,
// a '$' (which AH=09h would stop at), control characters.
TEST(CardNotices, StayWithin79ColumnsAndShowTheValueAsItIs) {
  // Without a blank there is no place to break, so the value has to be shortened or cut.
  const std::string long_word(150, '7');
  const char* const values[] = {"240,3,3,5,5", "$240,3,3,5,5$", "a b c d e f g h i j k l m n o p q r s t u v w x y z",
                                long_word.c_str(), "24\x1b[2J0,3,3,5,5", "220 , 1 , 1 , 11 , 5"};
  for (const char* value : values) {
    SCOPED_TRACE(value);
    for (const std::string& text : {no_card_notice(value), malformed_line(value)}) {
      const std::vector<std::string> lines = lines_of(text);
      // With no lines the loop below would check nothing and pass.
      ASSERT_FALSE(lines.empty());
      for (const std::string& line : lines) {
        EXPECT_LE(line.size(), 79u) << line;
        EXPECT_FALSE(line.empty());
        // Where char is signed, a byte from 80h up would be negative and fail without the cast. A
        // stray CR or LF inside a line fails here too.
        for (char c : line) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << line;
      }
      EXPECT_NE(text.find("ULTRASND"), std::string::npos);
    }
  }
  EXPECT_NE(malformed_line("$240,3,3,5,5$").find("ULTRASND=$240,3,3,5,5$:"), std::string::npos);
  // The escape character, 1Bh, is shown as a question mark; the printable characters after it
  // stay.
  EXPECT_NE(malformed_line("24\x1b[2J0,3,3,5,5").find("ULTRASND=24?[2J0"), std::string::npos);
  // A value longer than 60 characters is shown up to there.
  EXPECT_NE(malformed_line(long_word.c_str()).find(std::string(19, '7') + "...:"), std::string::npos);
}

struct WrapCase {
  const char* name;
  std::string text;
  // The width of the text alone; the CR LF comes on top.
  int columns;
  std::string wrapped;
};

class WrapParagraph : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapParagraph, BreaksAtWordsAndCutsWordsLongerThanALine) {
  const WrapCase& c = GetParam();
  char out[256];
  const size_t n = dos::wrap_paragraph(c.text.data(), c.text.size(), c.columns, out, sizeof out);
  EXPECT_EQ(std::string(out, n), c.wrapped);
}

// The limit is inclusive: "ab cd" fills 5 columns and stays whole, "ab cde" needs 6 and breaks at
// the blank. Eleven letters without a blank become 5, 5 and 1.
INSTANTIATE_TEST_SUITE_P(Texts, WrapParagraph,
                         ::testing::Values(WrapCase{"fits", "ab cd", 5, "ab cd\r\n"},
                                           WrapCase{"one_over", "ab cde", 5, "ab\r\ncde\r\n"},
                                           WrapCase{"exactly_full_lines", "abcde fghij", 5, "abcde\r\nfghij\r\n"},
                                           WrapCase{"long_word_cut", "abcdefghijk", 5, "abcde\r\nfghij\r\nk\r\n"},
                                           WrapCase{"blanks_collapse", "  ab   cd  ", 10, "ab cd\r\n"},
                                           WrapCase{"nothing", "", 10, ""}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(WrapParagraph, NeverWritesPastItsCapacity) {
  char out[8];
  std::fill(std::begin(out), std::end(out), 'X');
  const std::string text = "one two three four";
  // The whole text would need 18 characters and a CR LF, 20 bytes. The result is the count
  // written, 6, not the count needed.
  EXPECT_EQ(dos::wrap_paragraph(text.data(), text.size(), 79, out, 6), 6u);
  // The array is larger than the capacity passed, so a write one byte too far lands on this marker
  // and shows.
  EXPECT_EQ(out[6], 'X');
}

}  // namespace
