// The rule that makes two machines' port traces comparable.
#include "tests/dos/port_trace.h"

#include <gtest/gtest.h>

namespace {

using dos_test::comparable_lines;
using dos_test::PortAccess;

// With this base the voice select is port 312h, the register select 313h and the 16-bit data 314h,
// as in the expected lines below.
constexpr uint16_t base = 0x210;

PortAccess out8(uint32_t irq, uint16_t port, uint32_t value) { return {irq, true, 8, port, value}; }
PortAccess out16(uint32_t irq, uint16_t port, uint32_t value) { return {irq, true, 16, port, value}; }
PortAccess in16(uint32_t irq, uint16_t port, uint32_t value) { return {irq, false, 16, port, value}; }

// Voice `voice`'s position read back (0x8A, 0x8B) in interrupt `irq`.
void read_position(std::vector<PortAccess>& t, uint32_t irq, uint8_t voice) {
  // The voice is selected first because a position read arms the voice selected last. The five
  // accesses put the two reads at indices 2 and 4 of what is appended.
  t.push_back(out8(irq, base + 0x102, voice));
  t.push_back(out8(irq, base + 0x103, 0x8A));
  t.push_back(in16(irq, base + 0x104, 0x1234));
  t.push_back(out8(irq, base + 0x103, 0x8B));
  t.push_back(in16(irq, base + 0x104, 0x5600));
}

// Selects no voice, so the position goes to whichever voice the trace selected last. Of the four
// accesses appended, the second and fourth carry the values.
void write_position(std::vector<PortAccess>& t, uint32_t irq, uint16_t high, uint16_t low) {
  t.push_back(out8(irq, base + 0x103, 0x0A));
  t.push_back(out16(irq, base + 0x104, high));
  t.push_back(out8(irq, base + 0x103, 0x0B));
  t.push_back(out16(irq, base + 0x104, low));
}

TEST(PortTraceRule, PositionWrittenFromAPositionReadIsComparedWithoutItsValue) {
  std::vector<PortAccess> t;
  read_position(t, 7, 2);
  write_position(t, 7, 0x0123, 0x4500);  // from the read: masked
  write_position(t, 7, 0x0FFF, 0x0000);  // a second write: compared
  const std::vector<std::string> lines = comparable_lines(t, base);
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines[2], "- i16 0314") << "read values never count";
  EXPECT_EQ(lines[6], "- o16 0314 (from a position read)");
  EXPECT_EQ(lines[8], "- o16 0314 (from a position read)");
  EXPECT_EQ(lines[10], "- o16 0314 0fff");
  EXPECT_EQ(lines[12], "- o16 0314 0000");
}

TEST(PortTraceRule, PositionOfAnotherVoiceOrInterruptKeepsItsValue) {
  std::vector<PortAccess> t;
  read_position(t, 7, 2);
  t.push_back(out8(7, base + 0x102, 3));  // another voice
  write_position(t, 7, 0x0123, 0x4500);
  // This read selects voice 3 again, so voice and registers match the write after it and the
  // interrupt alone differs: armed in 8, written in 9.
  read_position(t, 8, 3);
  write_position(t, 9, 0x0222, 0x0000);  // the next interrupt
  const std::vector<std::string> lines = comparable_lines(t, base);
  EXPECT_EQ(lines[7], "- o16 0314 0123");
  EXPECT_EQ(lines[9], "- o16 0314 4500");
  EXPECT_EQ(lines[16], "- o16 0314 0222");
}

TEST(PortTraceRule, InterruptsCountFromTheProgramsTimerStart) {
  const std::vector<PortAccess> t = {out8(2, base + 0x103, 0x4C), out8(2, 0x43, 0x36), out8(2, 0x40, 0xA9),
                                     out8(3, 0x40, 0x04), out8(5, base + 0x103, 0x0E)};
  // The divisor's high byte, in interrupt 3, sets the zero, and its own line already counts from
  // it. Interrupt 5 therefore becomes 2, while the low byte before it still shows \"-\".
  const std::vector<std::string> lines = comparable_lines(t, base);
  EXPECT_EQ(lines[0], "- o8 0313 4c");
  EXPECT_EQ(lines[2], "- o8 0040 a9");
  EXPECT_EQ(lines[3], "0 o8 0040 04");
  EXPECT_EQ(lines[4], "2 o8 0313 0e");
}

TEST(PortTraceRule, OnlyTheTimerAndTheCardsTwoPortRangesAreKept) {
  // Each range is tried at its ends and just outside them: 3Fh and 44h around the timer, 20Fh,
  // 220h, 30Fh and 320h around the card's two ranges.
  const std::vector<PortAccess> t = {out8(0, 0x20, 0x20),  out8(0, 0x3F, 1),    out8(0, 0x40, 1),
                                     out8(0, 0x43, 0x36),  out8(0, 0x44, 1),    out8(0, base - 1, 1),
                                     out8(0, base, 1),     out8(0, base + 0xF, 1), out8(0, base + 0x10, 1),
                                     out8(0, base + 0xFF, 1), out8(0, base + 0x100, 1), out8(0, base + 0x10F, 1),
                                     out8(0, base + 0x110, 1)};
  std::vector<uint16_t> ports;
  for (const PortAccess& a : dos_test::timer_and_card(t, base)) ports.push_back(a.port);
  EXPECT_EQ(ports, (std::vector<uint16_t>{0x40, 0x43, base, base + 0xF, base + 0x100, base + 0x10F}));
}

TEST(PortTraceRule, ExitRunsFromTheOutputSwitchedOffToTheEnd) {
  // The start-up in interrupt 9 also writes the base port and a control word. The search goes back
  // from the end to the control word in interrupt 40, then to the base write before it, so the
  // start-up is left out. The read's 7 becomes 0.
  const std::vector<PortAccess> t = {out8(9, base, 0x03),        out8(9, 0x43, 0x36),  out8(9, 0x40, 0xA9),
                                     out8(9, base + 0x103, 0x00), out8(40, base, 0x03), in16(40, base + 0x104, 7),
                                     out8(40, 0x43, 0x36),        out8(40, 0x40, 0x00), out8(40, 0x40, 0x00),
                                     out8(40, base + 0x102, 0x13)};
  EXPECT_EQ(dos_test::exit_lines(t, base),
            (std::vector<std::string>{"o8 0210 03", "i16 0314 0000", "o8 0043 36", "o8 0040 00", "o8 0040 00",
                                      "o8 0312 13"}));
  // Without a control word on port 43h there is no exit to find.
  EXPECT_TRUE(dos_test::exit_lines({out8(0, base + 0x103, 1)}, base).empty());
}

}  // namespace
