// The one exit-code rule of every host path (host/shared/run_outcome.h), on the
// machine as the program left it.
#include <gtest/gtest.h>

#include "driver/memory_layout.h"
#include "host/shared/powered_pc.h"
#include "host/shared/program_load.h"
#include "host/shared/run_outcome.h"
#include "tests/support/machine_fixture.h"

namespace {

class ExitCode : public test::MachineFixture {
 protected:
  ExitCode() {
    host::load_program_image(nullptr);
    // The keystroke check ends a program that gets as far as its frame loop.
    door().set_keystroke_hook([this] { machine().bios().push_key(host::host_end_key); });
  }
  int run(std::string& said) {
    testing::internal::CaptureStderr();
    const int code = host::exit_code_of_run(machine(), host::run_program(), {});
    said = testing::internal::GetCapturedStderr();
    return code;
  }
};

TEST_F(ExitCode, AKeyIsZeroAndSaysNothing) {
  std::string said;
  EXPECT_EQ(run(said), host::exit_code::key);
  EXPECT_EQ(said, "");
}

// As on a PC whose resident programs hold the memory above the program's
// block: the module's patterns get no block, the program returns its load
// status 3, and the host names it.
TEST_F(ExitCode, NoMemoryForTheModuleIsTheLoadStatusNamed) {
  pc::Dos& dos = machine().dos();
  const uint16_t prefix = dos.program_prefix();
  ASSERT_TRUE(dos.resize(prefix, memory_layout(prefix).block_paragraphs).ok);
  const pc::DosResult none = dos.allocate(0xFFFF);
  ASSERT_FALSE(none.ok);
  ASSERT_TRUE(dos.allocate(none.bx).ok);

  std::string said;
  EXPECT_EQ(run(said), 3);
  EXPECT_NE(said.find("could not load the module: no memory for its patterns"), std::string::npos) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

TEST_F(ExitCode, AHostFailureIsOneWithItsLine) {
  ASSERT_TRUE(host::run_program().empty());
  testing::internal::CaptureStderr();
  EXPECT_EQ(host::exit_code_of_run(machine(), {}, "cannot write audio.wav: disk full"), host::exit_code::host_failure);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "gf1torus: cannot write audio.wav: disk full\n");
  testing::internal::CaptureStderr();
  EXPECT_EQ(host::exit_code_of_run(machine(), "unknown far address 1234:0000", {}), host::exit_code::host_failure);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "gf1torus: the emulated machine stopped: unknown far address 1234:0000\n");
}

}  // namespace
