// A capture into a folder that holds an earlier capture's files.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/run_demo.h"

namespace {

namespace fs = std::filesystem;

TEST(CaptureAgain, ReplacesTheEarlierAudioAndTrace) {
  const fs::path dir = test::fresh_folder("again");
  ASSERT_EQ(test::run_demo("--capture '" + dir.string() + "' --seconds 2 --no-frames --trace-ports").exit_code, 0);
  const auto earlier_trace = test::read_file(dir / "ports.log");
  ASSERT_EQ(test::run_demo("--capture '" + dir.string() + "' --seconds 1 --no-frames --trace-ports").exit_code, 0);
  EXPECT_EQ(test::read_wav(dir / "audio.wav").samples.size(), 2u * 30870);
  EXPECT_LT(test::read_file(dir / "ports.log").size(), earlier_trace.size());
  for (const auto& e : fs::directory_iterator(dir)) EXPECT_NE(e.path().extension(), ".partial") << e.path();
}

// The earlier files go when the new capture starts, so a failed capture
// leaves nothing that looks like its own complete output.
TEST(CaptureAgain, AFailedCaptureLeavesNoEarlierAudioBehind) {
  const fs::path dir = test::fresh_folder("again-failed");
  ASSERT_EQ(test::run_demo("--capture '" + dir.string() + "' --seconds 1 --trace-ports").exit_code, 0);
  ASSERT_TRUE(fs::exists(dir / "audio.wav"));
  fs::create_symlink("/dev/full", dir / "frames" / "000003.png.partial");
  const test::DemoRun run = test::run_demo("--capture '" + dir.string() + "' --seconds 1 --trace-ports");
  EXPECT_NE(run.exit_code, 0);
  EXPECT_NE(run.stderr_text.find("cannot write frame 000003.png"), std::string::npos) << run.stderr_text;
  EXPECT_FALSE(fs::exists(dir / "audio.wav"));
  EXPECT_FALSE(fs::exists(dir / "ports.log"));
}

}  // namespace
