// The command tail as DOS leaves it in the prefix: a length, the text with
// its leading space, a CR.
#include "dos/command_tail.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Action = dos::CommandTail::Action;

struct Case {
  const char* name;
  std::string tail;  // the bytes from 81h; the length byte is their count up to the CR
  Action action;
  const char* word;  // the unknown word
};

class CommandTail : public ::testing::TestWithParam<Case> {};

TEST_P(CommandTail, RunsHelpsOrNamesTheUnknownWord) {
  const Case& c = GetParam();
  const std::string bytes = c.tail + "\r";
  const auto length = static_cast<uint8_t>(c.tail.find('\r') == std::string::npos ? c.tail.size() : c.tail.find('\r'));
  const dos::CommandTail tail = dos::parse_command_tail(length, bytes.c_str());
  EXPECT_EQ(tail.action, c.action);
  if (c.word) {
    EXPECT_EQ(std::string(tail.word, tail.word_length), c.word);
  }
}

INSTANTIATE_TEST_SUITE_P(Tails, CommandTail,
                         ::testing::Values(Case{"empty", "", Action::run, nullptr},
                                           Case{"blanks", " \t ", Action::run, nullptr},
                                           Case{"help", " /?", Action::help, nullptr},
                                           Case{"help_dash", " -?", Action::help, nullptr},
                                           Case{"help_h", " /h", Action::help, nullptr},
                                           Case{"help_capital_h", " /H", Action::help, nullptr},
                                           Case{"help_without_space", "/?", Action::help, nullptr},
                                           Case{"help_twice", " /? /?", Action::help, nullptr},
                                           Case{"unknown", " /X", Action::unknown, "/X"},
                                           Case{"help_then_unknown", " /? song.mod", Action::unknown, "song.mod"},
                                           Case{"help_glued", " /?x", Action::unknown, "/?x"},
                                           Case{"slash_alone", " /", Action::unknown, "/"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(CommandTail, EndsAtTheLengthOrTheCrWhicheverComesFirst) {
  // Past the length byte: not read, even without a CR.
  const char beyond[] = " /?  junk";
  EXPECT_EQ(dos::parse_command_tail(3, beyond).action, Action::help);
  // A CR before the length: the rest is not the tail.
  const char early[] = " /?\r junk";
  EXPECT_EQ(dos::parse_command_tail(9, early).action, Action::help);
  // A length byte beyond the prefix's 127 bytes is cut there.
  std::string full(200, ' ');
  full[130] = 'x';
  EXPECT_EQ(dos::parse_command_tail(200, full.c_str()).action, Action::run);
}

}  // namespace
