// Where the DOS program looks for the card: the port ULTRASND gives, 210h
// when it is unset or malformed. One QEMU run per case, the card where the
// case puts it: it plays there, or the notice says which port was tried and
// why (the text the host composes, tests/dos_host/), and a key during the
// notice's wait returns to DOS at once, taken.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "dos/card_notice.h"
#include "dos_programs.h"
#include "tests/dos/loudness.h"
#include "tests/dos/qemu_run.h"
#include "tests/support/run_demo.h"

namespace {

using dos_test::QemuOptions;
using dos_test::QemuRun;

enum class Outcome { plays, notice_then_silent, notice_key_ends_it };

struct PortCase {
  const char* name;
  const char* image;      // GF1REP on a disk with this environment
  const char* ultrasnd;   // what that disk sets, or null
  uint16_t card;          // where QEMU's card is
  Outcome outcome;
};

std::string report_image() {
  return (std::filesystem::path(dos_programs::images) / "GF1REP.IMG").string();
}

int peak(const test::Wav& wav) {
  int peak = 0;
  for (int16_t s : wav.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

std::string composed(size_t (*compose)(const dos::UltrasndSetting&, const char*, char*, size_t), const char* value) {
  char text[dos::notice_capacity];
  const size_t n = compose(dos::parse_ultrasnd(value), value, text, sizeof text);
  return {text, n};
}

class DosProgramCardPort : public ::testing::TestWithParam<PortCase> {};

TEST_P(DosProgramCardPort, PlaysWhereUltrasndPutsTheCardOrSaysWhereItLooked) {
  const PortCase& c = GetParam();
  QemuOptions options;
  options.image = c.image ? c.image : report_image();
  options.gus_port = c.card;
  options.keys = {"spc"};
  switch (c.outcome) {
    case Outcome::plays:
      options.keys_after_ticks = 40;  // two seconds of music
      break;
    case Outcome::notice_then_silent:
      options.keys_after_ticks = 70;  // past the notice's three seconds
      break;
    case Outcome::notice_key_ends_it:
      options.keys_after_text = "No UltraSound";
      options.keys_after_ticks = 9;  // half a second into the wait
      break;
  }
  options.timeout = std::chrono::seconds(60);
  const QemuRun run = dos_test::run_qemu(options, c.name);
  const dos_test::RemovedIfPassed cleanup(run.folder);
  EXPECT_TRUE(run.keys_sent) << run.describe();
  dos_test::expect_returned_to_dos(run, 0);

  const dos::UltrasndSetting setting = dos::parse_ultrasnd(c.ultrasnd);
  const std::string malformed_line = composed(dos::compose_malformed_line, c.ultrasnd);
  const bool malformed_said = run.console.find(malformed_line) != std::string::npos;
  EXPECT_EQ(malformed_said, setting.source == dos::UltrasndSetting::Source::malformed) << run.console.substr(0, 400);
  const std::string notice = composed(dos::compose_no_card_notice, c.ultrasnd);
  const bool notice_said = run.console.find(notice) != std::string::npos;
  const int loudest = peak(test::read_wav(run.wav()));
  if (c.outcome == Outcome::plays) {
    EXPECT_FALSE(notice_said) << run.console.substr(0, 400);
    EXPECT_GT(loudest, 1000) << "silent";
    EXPECT_GT(run.number("frames"), 20);
  } else {
    EXPECT_TRUE(notice_said) << "expected:\n" << notice << "console:\n" << run.console.substr(0, 400);
    EXPECT_LT(loudest, 100);
    if (c.outcome == Outcome::notice_key_ends_it) {
      EXPECT_EQ(run.number("frames"), 0) << "the system never started";
      EXPECT_EQ(run.number("timer_interrupts"), 0);
    } else {
      EXPECT_GT(run.number("frames"), 20) << "it ran on, silent";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ultrasnd, DosProgramCardPort,
    ::testing::Values(
        PortCase{"unset_card_elsewhere", nullptr, nullptr, 0x240, Outcome::notice_then_silent},
        PortCase{"at_210", dos_programs::report_ultrasnd_210, "210,1,1,11,5", 0x210, Outcome::plays},
        PortCase{"at_240", dos_programs::report_ultrasnd_240, "240,3,3,5,5", 0x240, Outcome::plays},
        PortCase{"malformed_card_at_210", dos_programs::report_ultrasnd_malformed, "24O,3,3,5,5", 0x210,
                 Outcome::plays},
        PortCase{"at_240_card_at_220", dos_programs::report_ultrasnd_240, "240,3,3,5,5", 0x220,
                 Outcome::notice_key_ends_it}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
