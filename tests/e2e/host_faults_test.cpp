// What the host does when the world around it fails or interrupts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <ostream>
#include <thread>

#include "tests/support/host_lacks.h"
#include "tests/support/run_demo.h"
#include "tests/support/case_names.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Started {
  pid_t pid = -1;
  fs::path stderr_path;
};

// Starts the demo with extra environment words, stderr to a file; with
// `own_group`, as a shell starts a job: in a process group of its own, which
// the terminal's Ctrl+C signals as a whole.
Started start_demo(const std::vector<std::string>& args, const std::vector<std::string>& extra_env,
                   bool own_group = false) {
  Started s;
  s.stderr_path = test::fresh_folder("started") / "stderr.txt";
  std::vector<std::string> all = {DEMO_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_strings;
  for (char** e = environ; *e; ++e) env_strings.emplace_back(*e);
  env_strings.insert(env_strings.end(), extra_env.begin(), extra_env.end());
  std::vector<char*> envp;
  for (auto& e : env_strings) envp.push_back(e.data());
  envp.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    // A test runner that dies must not leave a windowed demo running forever.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (own_group) setpgid(0, 0);
    const int err = open(s.stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int in = open("/dev/null", O_RDONLY);
    dup2(err, 2);
    dup2(in, 0);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  EXPECT_GT(pid, 0);
  s.pid = pid;
  return s;
}

int wait_exit(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string text_of(const fs::path& path) {
  const auto bytes = test::read_file(path);
  return {bytes.begin(), bytes.end()};
}

struct SignalCase {
  int signal;
  int exit_code;
};

class CaptureStoppedBySignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(CaptureStoppedBySignal, LeavesThroughItsOwnExitWithValidFiles) {
  const fs::path dir = test::fresh_folder("signal");
  Started s = start_demo({"--capture", dir.string(), "--seconds", "600", "--trace-ports"}, {});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  kill(s.pid, GetParam().signal);
  EXPECT_EQ(wait_exit(s.pid), GetParam().exit_code) << text_of(s.stderr_path);
  const test::Wav wav = test::read_wav(dir / "audio.wav");
  EXPECT_EQ(wav.rate, 30870);
  EXPECT_GT(wav.samples.size(), 0u);
  // The files are closed: the frames and the audio cover the same time.
  size_t frames = 0;
  for (const auto& e : fs::directory_iterator(dir / "frames")) frames += e.path().extension() == ".png";
  EXPECT_NEAR(static_cast<double>(wav.samples.size() / 2) / 30870.0, frames / 70.0, 1.0 / 70 + 1e-9);
  // The trace ends with the program's exit: the timer back at its BIOS rate.
  const std::string trace = text_of(dir / "ports.log");
  EXPECT_NE(trace.find(" o8 0043 36\n", trace.size() - 4096), std::string::npos);
  for (const auto& e : fs::directory_iterator(dir)) EXPECT_NE(e.path().extension(), ".partial") << e.path();
}

INSTANTIATE_TEST_SUITE_P(Signals, CaptureStoppedBySignal,
                         ::testing::Values(SignalCase{SIGINT, 130}, SignalCase{SIGTERM, 143}),
    [](const auto& i) { return std::string(i.param.signal == SIGINT ? "SIGINT" : "SIGTERM"); });

TEST(Windowed, NoAudioDeviceRunsSilentWithOneWarning) {
  Started s = start_demo({}, {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=no-such-driver"});
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  kill(s.pid, SIGINT);
  EXPECT_EQ(wait_exit(s.pid), 130);
  const std::string err = text_of(s.stderr_path);
  const auto first = err.find("no audio device");
  EXPECT_NE(first, std::string::npos) << err;
  EXPECT_EQ(err.find("no audio device", first + 1), std::string::npos) << err;
}

// ALSA's own report of a device it cannot open stays off stderr: the one
// line is the program's.
TEST(Windowed, AlsaWithoutItsDeviceLeavesOnlyTheProgramsLine) {
  Started s = start_demo({}, {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=alsa", "AUDIODEV=no-such-device"});
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  kill(s.pid, SIGINT);
  EXPECT_EQ(wait_exit(s.pid), 130);
  const std::string err = text_of(s.stderr_path);
  EXPECT_EQ(err.find("ALSA lib"), std::string::npos) << err;
  EXPECT_EQ(err.rfind("gf1torus: warning: no audio device (ALSA: ", 0), 0u) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

// The window's sound on SDL's disk driver, which writes what the device gets:
// --volume scales it on the way there (half the volume, half of each sample)
// and --mute silences it, while the card plays the same.
TEST(Windowed, VolumeAndMuteScaleWhatTheDeviceGets) {
  const fs::path dir = test::fresh_folder("volume");
  auto device_samples = [&](const std::string& option) {
    const fs::path file = dir / ("device" + option + ".raw");
    std::vector<std::string> args;
    if (!option.empty()) args = {option.substr(0, option.find('=')), option.substr(option.find('=') + 1)};
    if (option == "--mute") args = {"--mute"};
    Started s = start_demo(args, {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + file.string()});
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    kill(s.pid, SIGINT);
    EXPECT_EQ(wait_exit(s.pid), 130) << text_of(s.stderr_path);
    const std::vector<uint8_t> bytes = test::read_file(file);
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
  };
  const std::vector<int16_t> full = device_samples("");
  const std::vector<int16_t> half = device_samples("--volume=50");
  const std::vector<int16_t> muted = device_samples("--mute");
  // The two runs' start-ups meet the device at slightly different moments,
  // so their samples are compared by their level, not one by one.
  const size_t n = std::min(full.size(), half.size());
  ASSERT_GT(n, 20000u);
  auto rms = [n](const std::vector<int16_t>& v) {
    double sum = 0;
    for (size_t i = 0; i < n; ++i) sum += static_cast<double>(v[i]) * v[i];
    return std::sqrt(sum / n);
  };
  ASSERT_GT(rms(full), 100.0);
  EXPECT_NEAR(rms(half) / rms(full), 0.5, 0.05);
  EXPECT_NEAR(static_cast<double>(*std::max_element(half.begin(), half.begin() + n)) /
                  *std::max_element(full.begin(), full.begin() + n),
              0.5, 0.05);
  ASSERT_GT(muted.size(), 20000u);
  EXPECT_TRUE(std::all_of(muted.begin(), muted.end(), [](int16_t v) { return v == 0; }));
}

TEST(Windowed, SigtermLeavesThroughTheProgramsExit) {
  Started s = start_demo({}, {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  kill(s.pid, SIGTERM);
  EXPECT_EQ(wait_exit(s.pid), 143) << text_of(s.stderr_path);
}

// A signal during --video, as a terminal sends it (to the whole process group,
// ffmpeg included, were it in ours) or as a closed terminal does: the video
// and audio.wav are finished and valid, and the exit code tells the signal.
struct VideoSignalCase {
  const char* name;
  int signal;
  bool whole_group;
  int exit_code;
};

void PrintTo(const VideoSignalCase& c, std::ostream* os) { *os << c.name; }

class VideoStoppedBySignal : public ::testing::TestWithParam<VideoSignalCase> {};

TEST_P(VideoStoppedBySignal, FinishesEveryFile) {
  SKIP_IF_LACKING(test::lacks_program("ffmpeg"));
  SKIP_IF_LACKING(test::lacks_program("ffprobe"));
  const fs::path dir = test::fresh_folder(std::string("video-signal-") + GetParam().name);
  const fs::path out = dir / "out";
  Started s = start_demo({"--capture", out.string(), "--seconds", "30", "--video", (out / "v.mp4").string()}, {}, true);
  // The signal once half a second of frames is written (a frame appears
  // under its name once it is whole), however busy the machine is.
  const auto frames_written = [&] {
    std::error_code ec;
    size_t n = 0;
    for (fs::directory_iterator it(out / "frames", ec), end; !ec && it != end; it.increment(ec))
      n += it->path().extension() == ".png";
    return n;
  };
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (frames_written() < 35 && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  kill(GetParam().whole_group ? -s.pid : s.pid, GetParam().signal);
  EXPECT_EQ(wait_exit(s.pid), GetParam().exit_code) << text_of(s.stderr_path);
  const test::Wav wav = test::read_wav(out / "audio.wav");
  EXPECT_GT(wav.samples.size(), 0u);
  ASSERT_TRUE(fs::exists(out / "v.mp4")) << text_of(s.stderr_path);
  // Playable: ffprobe reads a duration of at least a few frames from it.
  const fs::path duration = dir / "duration.txt";
  ASSERT_EQ(std::system(("ffprobe -v error -show_entries format=duration -of csv=p=0 '" + (out / "v.mp4").string() +
                         "' > '" + duration.string() + "'")
                            .c_str()),
            0);
  EXPECT_GT(std::stod(text_of(duration)), 0.1);
  for (const auto& e : fs::recursive_directory_iterator(out)) {
    EXPECT_EQ(e.path().filename().string().find(".partial"), std::string::npos) << e.path();
    EXPECT_EQ(e.path().filename().string().find("video-"), std::string::npos) << e.path();
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, VideoStoppedBySignal,
                         ::testing::Values(VideoSignalCase{"CtrlC", SIGINT, true, 130},
                                           VideoSignalCase{"Hangup", SIGHUP, true, 129},
                                           VideoSignalCase{"Term", SIGTERM, false, 143}),
                         [](const ::testing::TestParamInfo<VideoSignalCase>& c) { return std::string(c.param.name); });

// A disk that fills under ffmpeg, which still exits 0: no video, one clear
// line, exit code 1.
TEST(Video, AFullDiskLeavesNoVideo) {
  SKIP_IF_LACKING(test::lacks_program("ffmpeg"));
  SKIP_IF_LACKING(test::lacks_full_device());
  const fs::path dir = test::fresh_folder("video-full");
  fs::create_directories(dir / "out");
  fs::create_symlink("/dev/full", dir / "out" / "video-pictures.mkv");
  const test::DemoRun run = test::run_demo("--capture '" + (dir / "out").string() + "' --seconds 1 --no-frames --video '" +
                                           (dir / "v.mp4").string() + "'");
  EXPECT_EQ(run.exit_code, 1) << run.stderr_text;
  EXPECT_NE(run.stderr_text.find("No space left on device"), std::string::npos) << run.stderr_text;
  EXPECT_EQ(std::count(run.stderr_text.begin(), run.stderr_text.end(), '\n'), 1) << run.stderr_text;
  EXPECT_FALSE(fs::exists(dir / "v.mp4"));
  EXPECT_FALSE(fs::exists(dir / "v.partial.mp4"));
}

// A disk that fills: the file being written is a link to /dev/full.
struct FullDiskCase {
  const char* partial_file;
  const char* args;
};

class FullDisk : public ::testing::TestWithParam<FullDiskCase> {};

TEST_P(FullDisk, IsAClearErrorAndLeavesNothingThatLooksComplete) {
  SKIP_IF_LACKING(test::lacks_full_device());
  const fs::path dir = test::fresh_folder("full");
  fs::create_directories(dir / "frames");
  fs::create_symlink("/dev/full", dir / GetParam().partial_file);
  const test::DemoRun run = test::run_demo("--capture '" + dir.string() + "' --seconds 2 " + GetParam().args);
  EXPECT_NE(run.exit_code, 0);
  EXPECT_NE(run.stderr_text.find("cannot write"), std::string::npos) << run.stderr_text;
  EXPECT_FALSE(fs::exists(dir / "audio.wav"));
  EXPECT_FALSE(fs::exists(dir / "ports.log"));
}

INSTANTIATE_TEST_SUITE_P(Files, FullDisk,
                         ::testing::Values(FullDiskCase{"audio.wav.partial", "--no-frames"},
                                           FullDiskCase{"ports.log.partial", "--no-frames --trace-ports"},
                                           FullDiskCase{"frames/000003.png.partial", "--trace-ports"}),
    [](const auto& i) { return test::case_name(i.param.partial_file); });

}  // namespace
