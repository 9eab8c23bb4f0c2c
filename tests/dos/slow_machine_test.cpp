// The DOS program on a machine too slow for its timer handler: QEMU counting
// 2^9 ns per instruction (about 2 million instructions a second, slower than
// DOSBox at 3000 cycles), where a row tick or phase 5 takes longer than the
// millisecond between two interrupts. The program must degrade, not freeze:
// every interrupt still runs the handler (so the music keeps its tempo: one
// handler run is one millisecond of the player's time), the frames go on,
// and a key ends it.
#include <gtest/gtest.h>

#include <string>

#include "dos_programs.h"
#include "tests/dos/qemu_run.h"

namespace {

using dos_test::QemuOptions;
using dos_test::QemuRun;

constexpr int slow_icount_shift = 9;
constexpr double interrupts_per_second = 1193182.0 / 1193;
constexpr double bios_ticks_per_second = interrupts_per_second / 55;

QemuRun run_slow(uint32_t key_after_ticks, const std::string& name) {
  QemuOptions options;
  options.image = std::filesystem::path(dos_programs::images) /
                  (std::filesystem::path(dos_programs::report).stem().string() + ".IMG");
  options.gus_port = 0x210;
  options.icount_shift = slow_icount_shift;
  options.keys = {"spc"};
  options.keys_after_ticks = key_after_ticks;
  options.timeout = std::chrono::seconds(60);
  return dos_test::run_qemu(options, name);
}

void expect_ended_by_the_key(const QemuRun& run) {
  EXPECT_TRUE(run.keys_sent) << run.describe();
  EXPECT_FALSE(run.timed_out) << "frozen: " << run.describe();
  ASSERT_TRUE(run.exit_code.has_value()) << "no exit= line: " << run.describe();
  EXPECT_EQ(*run.exit_code, 0);
  EXPECT_EQ(run.status, dos_test::qemu_status_for_exit_code(0)) << run.describe();
}

class DosProgramOnASlowMachine : public dos_test::QemuTest {};

TEST_F(DosProgramOnASlowMachine, KeepsTheMusicsTimeDrawsFramesAndEndsOnAKey) {
  // About 4 and 12 emulated seconds of play before the key.
  const QemuRun shorter = run_slow(70, "slow-short");
  const QemuRun longer = run_slow(220, "slow-long");
  for (const QemuRun* run : {&shorter, &longer}) {
    SCOPED_TRACE(run->folder.string());
    expect_ended_by_the_key(*run);
    // The slow machine really made interrupts wait for the handler.
    EXPECT_EQ(run->number("isr_depth_peak"), 2);
    EXPECT_GT(run->number("isr_deferred"), 0);
    const double seconds = static_cast<double>(run->number("rtc_seconds"));
    ASSERT_GE(seconds, 2) << run->describe();
    EXPECT_NEAR(run->number("rtc_interrupts") / seconds, interrupts_per_second, 0.02 * interrupts_per_second);
    EXPECT_NEAR(run->number("rtc_bios_ticks") / seconds, bios_ticks_per_second, 0.02 * bios_ticks_per_second);
    EXPECT_LT(run->number("isr_stack_peak"), run->number("isr_stack_size"));
    EXPECT_GT(run->number("frames"), 0);
  }
  // The picture moves on: three times the play, more frames.
  EXPECT_GT(longer.number("frames"), shorter.number("frames") + shorter.number("frames") / 2);
}

}  // namespace
