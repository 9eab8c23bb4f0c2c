// --video with an ffmpeg that fails: at once, after a few frames, at the end
// of the pictures, or while muxing. Each is a clear error and a non-zero exit,
// and no video (nor a partial one, nor the pictures' scratch file) is left.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "tests/support/host_lacks.h"
#include "tests/support/run_demo.h"

namespace {

namespace fs = std::filesystem;

struct FailingFfmpeg {
  const char* name;
  const char* script;  // the body of a /bin/sh script standing in for ffmpeg
  const char* error;   // what stderr must say
};

// The last argument is the output file in all of the writer's calls; the
// format check at the start (a tiny video into a temporary folder) passes.
constexpr const char* last_argument =
    "for a in \"$@\"; do out=$a; done\ncase \"$out\" in */demo-video-probe-*) : >\"$out\"; exit 0;; esac\n";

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
    ::testing::Values(FailingFfmpeg{"exits_at_once", "case \"$out\" in *pictures*) exit 1;; esac\n", "ffmpeg"},
                      FailingFfmpeg{"dies_after_a_frame", "dd bs=1000 count=200 of=/dev/null 2>/dev/null\nexit 1\n",
                                    "ffmpeg stopped taking frames"},
                      FailingFfmpeg{"fails_after_the_pictures", "cat >/dev/null\nexit 1\n",
                                    "ffmpeg (pictures) failed (exit code 1)"},
                      FailingFfmpeg{"fails_while_muxing",
                                    "case \"$*\" in *-c:a*) echo half >\"$out\"; exit 1;; esac\ncat >\"$out\"\n",
                                    "ffmpeg (muxing) failed (exit code 1)"}),
    [](const ::testing::TestParamInfo<FailingFfmpeg>& p) { return std::string(p.param.name); });

// What can be known at the start is told at the start: one line naming the
// user's path, and nothing made or touched in the capture folder.
struct VideoStartCase {
  const char* name;
  const char* video;  // relative to the test's folder; the capture goes to out/
  int exit_code;
  const char* says;
};

void PrintTo(const VideoStartCase& c, std::ostream* os) { *os << c.video; }

class VideoRefusedAtStart : public ::testing::TestWithParam<VideoStartCase> {};

// The program looks for ffmpeg before it looks at the file name.
TEST_P(VideoRefusedAtStart, WithOneLineAndNoCapture) {
  SKIP_IF_LACKING(test::lacks_program("ffmpeg"));
  const fs::path dir = test::fresh_folder(std::string("video-start-") + GetParam().name);
  const std::string video = GetParam().video[0] ? (dir / GetParam().video).string() : "";
  const test::DemoRun run = test::run_demo("--capture '" + (dir / "out").string() + "' --seconds 1 --video '" + video + "'");
  EXPECT_EQ(run.exit_code, GetParam().exit_code) << run.stderr_text;
  EXPECT_NE(run.stderr_text.find(GetParam().says), std::string::npos) << run.stderr_text;
  EXPECT_NE(run.stderr_text.find(video), std::string::npos) << run.stderr_text;
  EXPECT_EQ(run.stderr_text.find(".partial"), std::string::npos) << run.stderr_text;
  EXPECT_EQ(std::count(run.stderr_text.begin(), run.stderr_text.end(), '\n'), 1) << run.stderr_text;
  EXPECT_FALSE(fs::exists(dir / "out"));
}

INSTANTIATE_TEST_SUITE_P(
    Video, VideoRefusedAtStart,
    ::testing::Values(VideoStartCase{"empty", "", 2, "--video needs a file name"},
                      VideoStartCase{"unknown_format", "v.xyz", 1, "ffmpeg cannot write a .xyz video"},
                      VideoStartCase{"no_extension", "v", 2, "has no extension"},
                      VideoStartCase{"capture_audio", "out/audio.wav", 2, "is the capture's own audio.wav"},
                      VideoStartCase{"capture_frames", "out/frames/v.mp4", 2, "inside the capture's frames/"},
                      VideoStartCase{"missing_folder", "nowhere/v.mp4", 1, "does not exist"}),
    [](const ::testing::TestParamInfo<VideoStartCase>& c) { return std::string(c.param.name); });

}  // namespace
