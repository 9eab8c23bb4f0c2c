// Card start-up, output switching and silence: the exact port accesses, and
// what the real card makes of them.
#include <gtest/gtest.h>

#include <vector>

#include "card/card_control.h"
#include "card/gus.h"
#include "card/tables.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/recording_port_device.h"

namespace {

using test::PortAccess;

// The card's ports at base 0x210, and the accesses the card layer is built from.
class CardSequence {
 public:
  void voice(uint8_t v) { accesses.push_back(test::out8(0x312, v)); }
  void write8(uint8_t reg, uint8_t value) {
    accesses.push_back(test::out8(0x313, reg));
    accesses.push_back(test::out8(0x315, value));
  }
  void write16(uint8_t reg, uint16_t value) {
    accesses.push_back(test::out8(0x313, reg));
    accesses.push_back(test::out16(0x314, value));
  }
  // A register read; the recorder without a card answers 0.
  void read8(uint8_t reg) {
    accesses.push_back(test::out8(0x313, reg));
    accesses.push_back(test::in8(0x315, 0));
  }
  void delay() {
    for (int i = 0; i < 6; ++i) accesses.push_back(test::in8(0x210, 0));
  }
  std::vector<PortAccess> accesses;
};

class CardControlTest : public test::MachineFixture {
 protected:
  CardControlTest() { gus_port = 0x210; }
};

// Takes the card off the bus: the recorder answers every read with 0. On the
// first access it notes what freq_table held at that moment.
class FirstAccessWatch : public pc::PortDevice {
 public:
  uint8_t in8(uint16_t) override { return note(); }
  void out8(uint16_t, uint8_t) override { note(); }
  uint16_t freq_428_at_first_access = 0xFFFF;

 private:
  uint8_t note() {
    if (!seen_) freq_428_at_first_access = freq_table[428];
    seen_ = true;
    return 0;
  }
  bool seen_ = false;
};

TEST_F(CardControlTest, InitFillsTheFrequencyTableThenResetsAndConfiguresTheCard) {
  freq_table = {};
  FirstAccessWatch watch;
  test::RecordingPortDevice recorder(&watch);
  for (const test::PortRange& range : test::card_ports()) machine().bus().map(range.first, range.last, &recorder);

  card_init();

  EXPECT_EQ(watch.freq_428_at_first_access, 276) << "freq_table is built before the first card access";
  CardSequence expected;
  expected.write8(0x4C, 0);
  expected.delay();
  expected.write8(0x4C, 1);
  expected.delay();
  expected.write8(0x41, 0);
  expected.write8(0x45, 0);
  expected.write8(0x49, 0);
  expected.write8(0x0E, 0xD3);
  expected.accesses.push_back(test::in8(0x216, 0));
  expected.read8(0x41);
  expected.read8(0x49);
  expected.read8(0x8F);
  for (int v = 31; v >= 0; --v) {
    expected.voice(static_cast<uint8_t>(v));
    expected.write8(0x00, 3);
    expected.write8(0x0D, 3);
  }
  expected.read8(0x41);
  expected.read8(0x49);
  expected.read8(0x8F);
  expected.write8(0x4C, 7);
  for (uint8_t v = 0; v < 20; ++v) {
    expected.voice(v);
    expected.write8(0x06, 0x3F);
    expected.write16(0x09, 0x4E20);
  }
  EXPECT_EQ(recorder.accesses, expected.accesses) << test::to_string(recorder.accesses);
}

TEST_F(CardControlTest, OutputOnAndOffAreOneMixControlWriteEach) {
  test::RecorderInFront recorder(machine().bus(), test::card_ports(), false);
  card_output_on();
  card_output_off();
  EXPECT_EQ(recorder.accesses(), (std::vector<PortAccess>{test::out8(0x210, 1), test::out8(0x210, 3)}));
}

// Exactly the 20 active voices, from 19 down, whatever the module's channel
// count, and no settling delay between the writes.
TEST_F(CardControlTest, SilenceStopsVoicesNineteenDownToZero) {
  test::RecorderInFront recorder(machine().bus(), test::card_ports(), false);
  card_silence();
  CardSequence expected;
  for (int v = 19; v >= 0; --v) {
    expected.voice(static_cast<uint8_t>(v));
    expected.write8(0x00, 3);
    expected.write8(0x0D, 3);
  }
  EXPECT_EQ(recorder.accesses(), expected.accesses) << test::to_string(recorder.accesses());
}

// On the real card: a voice left playing is stopped, 20 voices run at the
// quietest volume with the fastest ramp, the DAC is on; the voices beyond 19
// keep their volume.
TEST_F(CardControlTest, TheCardAfterInit) {
  const pc::Gf1& card = machine().gf1();
  gus_write8(0x4C, 1);
  gus_select_voice(25);
  gus_write16(0x09, 0x8000);
  gus_write8(0x00, 0);  // playing
  gus_write8(0x0D, 0);  // ramping
  ASSERT_TRUE(card.voice(25).moving());

  card_init();

  EXPECT_EQ(card.active_voices(), 20);
  EXPECT_EQ(card.reset_register(), 7);
  EXPECT_TRUE(card.running());
  for (int v = 0; v < 32; ++v) {
    EXPECT_TRUE(card.voice(v).stopped()) << v;
    EXPECT_FALSE(card.voice(v).ramp.running()) << v;
  }
  for (int v = 0; v < 20; ++v) {
    EXPECT_EQ(card.voice(v).volume, 0x4E2) << v;
    EXPECT_EQ(card.voice(v).ramp.rate, 0x3F) << v;
  }
  EXPECT_EQ(card.voice(25).volume, 0x800);
}

TEST_F(CardControlTest, OutputSwitchesTheCardsLineOut) {
  card_init();
  card_output_off();
  EXPECT_EQ(machine().gf1().mix_control(), 3);
  EXPECT_FALSE(machine().gf1().output_enabled());
  card_output_on();
  EXPECT_EQ(machine().gf1().mix_control(), 1);
  EXPECT_TRUE(machine().gf1().output_enabled());
}

}  // namespace
