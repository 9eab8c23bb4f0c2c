// ULTRASND as users wrote it: the port where it is well-formed, the default
// and the reason where it is not.
#include "dos/ultrasnd.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Source = dos::UltrasndSetting::Source;

// Feeds parse_ultrasnd values as a user might set them and checks source, port and reason
// together. An unset variable and a malformed one both give port 210h, so only the source and the
// reason tell them apart. A separate test covers the four numbers after the port, which the table
// leaves unchecked.
struct Case {
  const char* name;
  const char* value;  // null: unset
  Source source;
  // The variable's port is read as hexadecimal: the text 240 gives 0x240.
  uint16_t port;
  const char* problem;  // a part of the reason; null when well-formed
};

class Ultrasnd : public ::testing::TestWithParam<Case> {};

TEST_P(Ultrasnd, GivesThePortOrTheDefaultWithTheReason) {
  const Case& c = GetParam();
  const dos::UltrasndSetting setting = dos::parse_ultrasnd(c.value);
  EXPECT_EQ(setting.source, c.source);
  EXPECT_EQ(setting.card_port, c.port);
  if (c.problem) {
    // Building a std::string from null is undefined, so the test must stop here if there is no
    // reason.
    ASSERT_NE(setting.problem, nullptr);
    EXPECT_NE(std::string(setting.problem).find(c.problem), std::string::npos) << setting.problem;
  } else {
    // The message is evaluated only when the check fails, and then the pointer is not null.
    EXPECT_EQ(setting.problem, nullptr) << setting.problem;
  }
}

// Each malformed value is wrong in one way, so the expected reason is unambiguous. 245 lies
// between 210 and 260 but not on a step of 10h. DMA goes up to 7 and IRQ up to 15, both decimal,
// so B is refused as an IRQ though the port may use such digits. Blanks may surround a number but
// not split it.
INSTANTIATE_TEST_SUITE_P(
    Values, Ultrasnd,
    ::testing::Values(
        Case{"unset", nullptr, Source::unset, 0x210, nullptr},
        Case{"dosbox", "240,3,3,5,5", Source::variable, 0x240, nullptr},
        Case{"lowest", "210,1,1,11,5", Source::variable, 0x210, nullptr},
        Case{"highest", "260,7,7,15,15", Source::variable, 0x260, nullptr},
        Case{"lower_case_hex_and_blanks", " 250 , 1,1 ,\t2, 3 ", Source::variable, 0x250, nullptr},
        Case{"leading_zero", "0220,1,1,11,5", Source::variable, 0x220, nullptr},
        Case{"empty", "", Source::malformed, 0x210, "five fields"},
        Case{"port_only", "240", Source::malformed, 0x210, "five fields"},
        Case{"six_fields", "240,3,3,5,5,1", Source::malformed, 0x210, "five fields"},
        Case{"letter_o_for_zero", "24O,3,3,5,5", Source::malformed, 0x210, "not hexadecimal"},
        Case{"hex_prefix", "0x240,3,3,5,5", Source::malformed, 0x210, "not hexadecimal"},
        Case{"no_port", ",3,3,5,5", Source::malformed, 0x210, "not hexadecimal"},
        Case{"below_the_jumpers", "200,3,3,5,5", Source::malformed, 0x210, "210 to 260"},
        Case{"above_the_jumpers", "270,3,3,5,5", Source::malformed, 0x210, "210 to 260"},
        Case{"between_steps", "245,3,3,5,5", Source::malformed, 0x210, "210 to 260"},
        Case{"huge_port", "FFFFFFFF240,3,3,5,5", Source::malformed, 0x210, "not hexadecimal"},
        Case{"dma_too_high", "240,8,3,5,5", Source::malformed, 0x210, "DMA"},
        Case{"dma_missing", "240,,3,5,5", Source::malformed, 0x210, "DMA"},
        Case{"irq_too_high", "240,3,3,16,5", Source::malformed, 0x210, "IRQ"},
        Case{"irq_not_decimal", "240,3,3,5,B", Source::malformed, 0x210, "IRQ"},
        Case{"space_inside_a_number", "2 40,3,3,5,5", Source::malformed, 0x210, "not hexadecimal"}),
    [](const auto& p) { return std::string(p.param.name); });

// The four values differ from each other, so two fields swapped by the parser would show.
TEST(Ultrasnd, KeepsTheDmaAndIrqFields) {
  const dos::UltrasndSetting setting = dos::parse_ultrasnd("220,1,6,11,7");
  EXPECT_EQ(setting.playback_dma, 1);
  EXPECT_EQ(setting.record_dma, 6);
  EXPECT_EQ(setting.gf1_irq, 11);
  EXPECT_EQ(setting.midi_irq, 7);
}

}  // namespace
