// Windowed mode's two threads together: the program's foreground on the main
// thread and the machine's time on SDL's audio thread (or, without an audio
// device, on the wall-clock thread), with the display and audio dummies, for
// a few seconds, then SIGINT. Built with ThreadSanitizer (make test's TSan
// configuration), a race ends the run with TSan's exit code 66 and a report.
// The run summary is on, so that its reads across the threads are seen too.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/run_demo.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct ThreadCase {
  const char* name;
  const char* audio_driver;
  bool wall_clock;  // no audio device opens: the wall-clock thread runs the time
  bool inspect;     // the inspector's panels open: a snapshot under the machine's lock every frame
};

void PrintTo(const ThreadCase& c, std::ostream* os) { *os << c.name; }

class WindowedThreads : public ::testing::TestWithParam<ThreadCase> {};

TEST_P(WindowedThreads, RunTogetherAndLeaveOnSigint) {
  const fs::path err = test::fresh_folder("threads") / "stderr.txt";
  std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", std::string("SDL_AUDIODRIVER=") + GetParam().audio_driver,
                                  "DEMO_SUMMARY=1"};
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string binary = DEMO_BINARY;
  std::string inspect = "--inspect";
  char* argv[] = {binary.data(), GetParam().inspect ? inspect.data() : nullptr, nullptr};

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, argv[0], &files, nullptr, argv, envp.data()), 0);
  posix_spawn_file_actions_destroy(&files);

  std::this_thread::sleep_for(std::chrono::seconds(3));
  kill(pid, SIGINT);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  const std::vector<uint8_t> bytes = test::read_file(err);
  const std::string text(bytes.begin(), bytes.end());
  ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status) << "\n" << text;
  EXPECT_EQ(WEXITSTATUS(status), 130) << text;
  EXPECT_EQ(text.find("ThreadSanitizer"), std::string::npos) << text;
  EXPECT_EQ(text.find("no audio device") != std::string::npos, GetParam().wall_clock) << text;

  // The BIOS's tick count went on through the chained handler: one tick every
  // 55 timer interrupts (give or take the few of start-up, before the 1 kHz
  // rate, that count one each).
  const size_t at_exit = text.find("gf1torus: summary at exit:");
  ASSERT_NE(at_exit, std::string::npos) << text;
  const auto number_after = [&](const char* words) {
    const size_t at = text.find(words, at_exit);
    return at == std::string::npos ? -1.0 : std::stod(text.substr(at + std::string(words).size()));
  };
  const double interrupts = number_after("timer interrupts ");
  const double ticks = number_after("bios ticks ");
  EXPECT_GT(interrupts, 1000) << text;
  EXPECT_NEAR(ticks, interrupts / 55, 4) << text;
}

INSTANTIATE_TEST_SUITE_P(Time, WindowedThreads,
                         ::testing::Values(ThreadCase{"on_the_audio_thread", "dummy", false, false},
                                           ThreadCase{"on_the_wall_clock_thread", "no-such-driver", true, false},
                                           ThreadCase{"inspected_on_the_audio_thread", "dummy", false, true},
                                           ThreadCase{"inspected_on_the_wall_clock_thread", "no-such-driver", true,
                                                      true}),
                         [](const ::testing::TestParamInfo<ThreadCase>& p) { return std::string(p.param.name); });

}  // namespace
