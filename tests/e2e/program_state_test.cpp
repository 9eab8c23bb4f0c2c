// The real program run in this process on the emulated PC, so the machine
// can be looked at after the program has left.
#include <gtest/gtest.h>

#include <algorithm>

#include "driver/program.h"
#include "host/capture/capture_session.h"
#include "host/shared/powered_pc.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/run_demo.h"

namespace {

class AfterExit : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    test::reset_system_records();
    host::CaptureSettings capture;
    capture.dir = test::fresh_folder("after-exit").string();
    capture.seconds = 3;
    capture.no_frames = true;
    exit_code_ = host::run_capture(capture, &pc_);
  }
  static void TearDownTestSuite() { pc_.reset(); }
  static pc::Machine& machine() { return pc_->machine; }
  static std::unique_ptr<host::PoweredPc> pc_;
  static int exit_code_;
};
std::unique_ptr<host::PoweredPc> AfterExit::pc_;
int AfterExit::exit_code_ = -1;

TEST_F(AfterExit, ReturnsZeroToDos) {
  ASSERT_TRUE(pc_);
  EXPECT_EQ(exit_code_, 0);
  EXPECT_EQ(machine().dos().return_code(), 0);
}

TEST_F(AfterExit, TheEndingKeyIsStillInTheBuffer) {
  ASSERT_TRUE(pc_);
  EXPECT_EQ(machine().bios().keystroke_status(), host::host_end_key);
  EXPECT_EQ(machine().bios().keys_waiting(), 1);
}

TEST_F(AfterExit, DisplayStaysInMode13h) {
  ASSERT_TRUE(pc_);
  EXPECT_EQ(machine().vga().mode(), 0x13);
  EXPECT_EQ(machine().bios().video_mode(), 0x13);
}

TEST_F(AfterExit, TimerRateAndVectorAreRestored) {
  ASSERT_TRUE(pc_);
  EXPECT_EQ(machine().pit().programmed_divisor(), 65536u);
  EXPECT_EQ(machine().vector(pc::timer_vector), pc::bios_timer_handler_far);
  // The BIOS kept its 18.2 Hz count through the chained calls: 3 s of play.
  EXPECT_NEAR(static_cast<double>(machine().bios().tick_count()), 3 * 18.2, 2);
}

TEST_F(AfterExit, AllVoicesAreSilentAndTheOutputIsOff) {
  ASSERT_TRUE(pc_);
  const pc::Gf1& card = machine().gf1();
  EXPECT_EQ(card.mix_control(), 3);
  for (int v = 0; v < 20; ++v) {
    EXPECT_NE(card.voice(v).control & 0x03, 0) << "voice " << v << " still running";
  }
  EXPECT_FALSE(card.output_enabled());
}

TEST(KeyAlreadyWaiting, OneWholeIterationStillRuns) {
  test::reset_system_records();
  host::PoweredPc pc;
  ASSERT_TRUE(pc.machine.bios().push_key(0x1C0D));
  program_main();
  EXPECT_EQ(pc.door.keystroke_checks(), 1u);
  EXPECT_EQ(pc.machine.dos().return_code(), 0);
  EXPECT_EQ(pc.machine.bios().keystroke_status(), 0x1C0D);
  // What the single present showed: the back buffer before anything was drawn.
  const uint8_t* screen = pc.machine.memory().at(0xA0000);
  EXPECT_TRUE(std::all_of(screen, screen + 64000, [](uint8_t b) { return b == 0; }));
}

}  // namespace
