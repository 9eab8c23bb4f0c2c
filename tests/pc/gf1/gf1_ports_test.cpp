// Register decoding of the GF1: selects, the data ports and their latch, read
// numbers, global registers, DRAM access and the reset hold.
#include <gtest/gtest.h>

#include "tests/pc/gf1/gf1_card.h"
#include "tests/support/case_names.h"

namespace test {
namespace {

using Gf1Ports = Gf1Card;

TEST_F(Gf1Ports, PowersOnHeldInResetWithDacOffAnd14Voices) {
  EXPECT_FALSE(gf1.running());
  EXPECT_FALSE(gf1.output_enabled());
  EXPECT_EQ(gf1.reset_register(), 0);
  EXPECT_EQ(gf1.active_voices(), 14);
  // All 32 voices are checked, not just the 14 that are active at power-on.
  for (int v = 0; v < 32; ++v) {
    select_voice(v);
    // Only the two low bits are compared, the ones program() sets to stop a voice or its ramp.
    EXPECT_EQ(read8(0x80) & 0x03, 0x03) << "voice " << v;
    EXPECT_EQ(read8(0x8D) & 0x03, 0x03) << "voice " << v;
    EXPECT_EQ(read16(0x89), 0) << "voice " << v;
  }
  // dram_byte() looks at memory directly, without going through the address registers.
  EXPECT_EQ(gf1.dram_byte(0), 0);
  EXPECT_EQ(gf1.dram_byte(0xFFFFF), 0);
}

TEST_F(Gf1Ports, WriteOnlyAndStatusPortsRead) {
  gf1.out8(mix_control_port, 0x03);
  EXPECT_EQ(gf1.in8(mix_control_port), 0xFF);  // a write-only latch
  EXPECT_EQ(gf1.in8(irq_status_port), 0x00);
  EXPECT_EQ(read8(0x8F) & 0xC0, 0xC0);  // no voice interrupt pending
  start();
  write8(0x41, 0x00);
  write8(0x45, 0x00);
  write8(0x49, 0x00);
  // Global registers read back under the number they were written with; only the voice registers
  // add 0x80.
  EXPECT_EQ(read8(0x41), 0x00);
  EXPECT_EQ(read8(0x49), 0x00);
  // This is the last value start() wrote to the register.
  EXPECT_EQ(read8(0x4C), 0x07);
}

TEST_F(Gf1Ports, ByteWriteToDataLowOnlyLatchesUntilTheHighByte) {
  start();
  gf1.out8(register_select_port, 0x01);
  gf1.out8(data_low_port, 0x34);
  // The low byte alone must not reach the register. read16() selects 0x81 on the way, so 0x01 has
  // to be selected again before the high byte is sent.
  EXPECT_EQ(read16(0x81), 0x0000);
  gf1.out8(register_select_port, 0x01);
  gf1.out8(data_high_port, 0x12);
  // The 0x34 latched earlier has survived both the read and the new select; writing the high byte
  // stores the two as one word.
  EXPECT_EQ(read16(0x81), 0x1234);
  // Byte reads split the word.
  gf1.out8(register_select_port, 0x81);
  EXPECT_EQ(gf1.in8(data_low_port), 0x34);
  EXPECT_EQ(gf1.in8(data_high_port), 0x12);
}

// The high half of a word goes where write8() sends its byte, so 0x4E20 leaves 0x4E in the
// register and the 0x20 is dropped.
TEST_F(Gf1Ports, WordWriteOfAnEightBitRegisterStoresItsHighByte) {
  start();
  write16(0x07, 0x4E20);
  write16(0x08, 0xDF80);
  write16(0x0C, 0x0C00);
  EXPECT_EQ(read8(0x87), 0x4E);
  EXPECT_EQ(read8(0x88), 0xDF);
  EXPECT_EQ(read8(0x8C), 0x0C);
}

struct ReadBackCase {
  // Chooses 16-bit or 8-bit access; in the 8-bit case the written value must fit in a byte.
  uint8_t reg;
  bool word;
  uint16_t written;
  uint16_t read;
};

class Gf1ReadBack : public Gf1Card, public ::testing::WithParamInterface<ReadBackCase> {};

TEST_P(Gf1ReadBack, ReadNumberIsWriteNumberOr0x80) {
  const ReadBackCase c = GetParam();
  start();
  select_voice(9);
  if (c.word) {
    write16(c.reg, c.written);
    EXPECT_EQ(read16(c.reg | 0x80), c.read);
  } else {
    write8(c.reg, static_cast<uint8_t>(c.written));
    EXPECT_EQ(read8(c.reg | 0x80), c.read);
  }
}

// Writing all ones shows which bits a register keeps. High address words keep 13 bits, which with
// 7 in the low word make the 20-bit DRAM address. Low words of the loop bounds lose five bits
// (0xFFE0), leaving a fraction in 1/16, while the position's low word at 0x0B keeps all 16.
INSTANTIATE_TEST_SUITE_P(VoiceRegisters, Gf1ReadBack,
                         ::testing::Values(ReadBackCase{0x00, false, 0x08, 0x08},
                                           ReadBackCase{0x01, true, 0x1234, 0x1234},
                                           ReadBackCase{0x02, true, 0xFFFF, 0x1FFF},
                                           ReadBackCase{0x03, true, 0xFFFF, 0xFFE0},
                                           ReadBackCase{0x04, true, 0xFFFF, 0x1FFF},
                                           ReadBackCase{0x05, true, 0xFFFF, 0xFFE0},
                                           ReadBackCase{0x06, false, 0x3F, 0x3F},
                                           ReadBackCase{0x07, false, 0x4E, 0x4E},
                                           ReadBackCase{0x08, false, 0xDF, 0xDF},
                                           ReadBackCase{0x09, true, 0xDF8F, 0xDF80},
                                           ReadBackCase{0x0A, true, 0xFFFF, 0x1FFF},
                                           ReadBackCase{0x0B, true, 0xFFFF, 0xFFFF},
                                           ReadBackCase{0x0C, false, 0xFC, 0x0C},
                                           ReadBackCase{0x0D, false, 0x43, 0x43},
                                           ReadBackCase{0x0E, false, 0xD3, 0xD3}),
    [](const auto& i) { return test::case_name("reg", test::hex(i.param.reg)); });

TEST_F(Gf1Ports, VoiceRegistersBelongToTheSelectedVoice) {
  start();
  select_voice(5);
  write16(0x01, 0x0400);
  select_voice(6);
  write16(0x01, 0x0800);
  // 0x25 & 0x1F = 5, so the upper bits of the select are ignored, and the port reads back the
  // masked number.
  select_voice(0x25);  // five bits: voice 5
  EXPECT_EQ(gf1.in8(voice_select_port), 5);
  EXPECT_EQ(read16(0x81), 0x0400);
  select_voice(6);
  EXPECT_EQ(read16(0x81), 0x0800);
}

TEST_F(Gf1Ports, ActiveVoicesIsOneRegisterForAllVoices) {
  start(0xCD);
  select_voice(9);
  // Written through voice 9 and read through voice 0. The low five bits hold the count less one:
  // 0xD3 gives 19 + 1 = 20.
  write8(0x0E, 0xD3);
  select_voice(0);
  EXPECT_EQ(read8(0x8E), 0xD3);
  EXPECT_EQ(gf1.active_voices(), 20);
}

TEST_F(Gf1Ports, DramByteGoesToTheAddressOf0x43And0x44) {
  start();
  // The address is split as 0x2345 in register 0x43 and 0x01 in 0x44.
  poke(0x12345, 0xA5);
  poke(0xFFFFF, 0x5A);
  EXPECT_EQ(gf1.dram_byte(0x12345), 0xA5);
  EXPECT_EQ(peek(0x12345), 0xA5);
  // Leaves the address registers at 0xFFFFF for the raw port write that follows.
  EXPECT_EQ(peek(0xFFFFF), 0x5A);
  // No auto-increment: a second byte lands on the same address.
  gf1.out8(dram_data_port, 0x11);
  EXPECT_EQ(gf1.dram_byte(0xFFFFF), 0x11);
  // Had the read or a write advanced the address, the second byte would have wrapped round to
  // here.
  EXPECT_EQ(gf1.dram_byte(0x00000), 0x00);
}

TEST_F(Gf1Ports, DramAddressWrapsAtOneMebibyte) {
  start();
  poke(0x100005, 0x77);  // 0x44 takes bits 19..16 from its low 4 bits
  EXPECT_EQ(gf1.dram_byte(0x00005), 0x77);
  // The top part is 0xF5, of which only the 5 counts, giving 0x54321.
  poke(0xF54321, 0x66);
  EXPECT_EQ(gf1.dram_byte(0x54321), 0x66);
}

TEST_F(Gf1Ports, ResetHoldsVoiceAndDramWritesButKeepsTheRegisters) {
  start();
  select_voice(3);
  write16(0x01, 0x0400);
  poke(0x100, 0x42);
  // Register 0x4C itself still takes writes during the hold, otherwise the card could not be
  // released again.
  write8(0x4C, 0x00);
  write16(0x01, 0x0800);
  write8(0x0E, 0xDF);
  poke(0x100, 0x99);
  EXPECT_EQ(read16(0x81), 0x0400);
  // Still the count from start()'s 0xD3; the held write of 0xDF would have made it 32.
  EXPECT_EQ(gf1.active_voices(), 20);
  // The address registers already held 0x100 from the first poke, so this reads the right byte
  // whether or not the hold covers them.
  EXPECT_EQ(peek(0x100), 0x42);
  // Bit 0 alone ends the hold, and the same write that was ignored above is now stored.
  write8(0x4C, 0x01);
  write16(0x01, 0x0800);
  EXPECT_EQ(read16(0x81), 0x0800);
}

}  // namespace
}  // namespace test
