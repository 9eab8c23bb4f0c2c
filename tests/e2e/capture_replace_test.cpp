// A capture into a folder that holds an earlier capture's files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/support/host_lacks.h"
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
  SKIP_IF_LACKING(test::lacks_full_device());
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

// After a capture, frames/ holds exactly its frames: an earlier, longer
// capture's later pictures are gone (other files are left alone).
TEST(CaptureAgain, AShorterCaptureLeavesOnlyItsOwnFrames) {
  const fs::path dir = test::fresh_folder("again-shorter");
  ASSERT_EQ(test::run_demo("--capture '" + dir.string() + "' --seconds 5").exit_code, 0);
  { std::ofstream(dir / "frames" / "notes.txt") << "mine"; }
  ASSERT_EQ(test::run_demo("--capture '" + dir.string() + "' --seconds 2").exit_code, 0);
  size_t pictures = 0;
  for (const auto& e : fs::directory_iterator(dir / "frames")) pictures += e.path().extension() == ".png";
  EXPECT_EQ(pictures, 140u);
  EXPECT_TRUE(fs::exists(dir / "frames" / "000140.png"));
  EXPECT_FALSE(fs::exists(dir / "frames" / "000141.png"));
  EXPECT_TRUE(fs::exists(dir / "frames" / "notes.txt"));
}

// Two captures into one folder at once: the second is refused at its start
// and touches nothing; the first goes on to its end.
TEST(CaptureAgain, ASecondCaptureIntoTheSameFolderIsRefused) {
  const fs::path dir = test::fresh_folder("again-locked");
  const std::string first = "'" + std::string(DEMO_BINARY) + "' --capture '" + dir.string() +
                            "' --seconds 3000 --no-frames 2>/dev/null & sleep 0.5; ";
  const fs::path err = dir.parent_path() / "again-locked-stderr.txt";
  // The first is stopped by SIGINT once the second has been refused.
  const std::string script = first + "'" + std::string(DEMO_BINARY) + "' --capture '" + dir.string() +
                             "' --seconds 1 2>'" + err.string() + "'; code=$?; kill -INT $!; wait $!; echo $code $?";
  const fs::path out = dir.parent_path() / "again-locked-codes.txt";
  const fs::path script_file = dir.parent_path() / "again-locked.sh";
  { std::ofstream(script_file) << script << "\n"; }
  ASSERT_EQ(std::system(("sh '" + script_file.string() + "' > '" + out.string() + "'").c_str()), 0);
  const auto codes = test::read_file(out);
  EXPECT_EQ(std::string(codes.begin(), codes.end()), "1 130\n");
  const auto text = test::read_file(err);
  EXPECT_NE(std::string(text.begin(), text.end()).find("is in use by another capture"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "frames"));
  EXPECT_TRUE(fs::exists(dir / "audio.wav"));
}

}  // namespace
