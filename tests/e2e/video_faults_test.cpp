// --video with an ffmpeg that fails: at once, after a few frames, at the end
// of the pictures, or while muxing. Each is a clear error and a non-zero exit,
// and no video (nor a partial one, nor the pictures' scratch file) is left.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "tests/support/run_demo.h"

namespace {

namespace fs = std::filesystem;

struct FailingFfmpeg {
  const char* name;
  const char* script;  // the body of a /bin/sh script standing in for ffmpeg
  const char* error;   // what stderr must say
};

// The last argument is the output file in both of the writer's calls.
constexpr const char* last_argument = "for a in \"$@\"; do out=$a; done\n";

void PrintTo(const FailingFfmpeg& f, std::ostream* os) { *os << f.name; }

class VideoWithFailingFfmpeg : public ::testing::TestWithParam<FailingFfmpeg> {};

TEST_P(VideoWithFailingFfmpeg, IsAClearErrorAndLeavesNoVideo) {
  const fs::path dir = test::fresh_folder(std::string("ffmpeg-") + GetParam().name);
  const fs::path bin = dir / "bin";
  fs::create_directories(bin);
  {
    std::ofstream script(bin / "ffmpeg");
    script << "#!/bin/sh\n" << last_argument << GetParam().script;
  }
  fs::permissions(bin / "ffmpeg", fs::perms::owner_all);
  const fs::path capture = dir / "capture";

  const test::DemoRun run =
      test::run_demo("--capture '" + capture.string() + "' --seconds 1 --no-frames --video '" + (dir / "v.mp4").string() + "'",
                     "PATH='" + bin.string() + ":/usr/bin:/bin'");

  EXPECT_EQ(run.exit_code, 1) << run.stderr_text;
  EXPECT_NE(run.stderr_text.find(GetParam().error), std::string::npos) << run.stderr_text;
  EXPECT_FALSE(fs::exists(dir / "v.mp4"));
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(name.find(".partial"), std::string::npos) << entry.path();
    EXPECT_EQ(name.find("video-pictures"), std::string::npos) << entry.path();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ffmpeg, VideoWithFailingFfmpeg,
    ::testing::Values(FailingFfmpeg{"exits_at_once", "exit 1\n", "ffmpeg"},
                      FailingFfmpeg{"dies_after_a_frame", "dd bs=1000 count=200 of=/dev/null 2>/dev/null\nexit 1\n",
                                    "ffmpeg stopped taking frames"},
                      FailingFfmpeg{"fails_after_the_pictures", "cat >/dev/null\nexit 1\n",
                                    "ffmpeg (pictures) failed (exit code 1)"},
                      FailingFfmpeg{"fails_while_muxing",
                                    "case \"$*\" in *-c:a*) echo half >\"$out\"; exit 1;; esac\ncat >\"$out\"\n",
                                    "ffmpeg (muxing) failed (exit code 1)"}),
    [](const ::testing::TestParamInfo<FailingFfmpeg>& p) { return std::string(p.param.name); });

}  // namespace
