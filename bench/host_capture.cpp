// Capture mode end to end, the figures of the README's "Performance":
// - the song's audio through the whole machine (timer interrupts, player,
//   20 voices at 30,870 frames a second) for 120 s with --no-frames --fps 1,
//   in this process and as the real program (its start-up included);
// - 10 s with PNG frames;
// - 10 s with --video, beside ffmpeg alone encoding the same frames from a
//   file (its own cost) and our capture without pictures.
// "x_real_time" is emulated seconds per host second.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/program.h"
#include "host/capture/capture_session.h"
#include "host/capture/video_writer.h"
#include "host/shared/powered_pc.h"
#include "tests/support/machine_fixture.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path scratch_root() { return fs::temp_directory_path() / ("demo-bench-" + std::to_string(getpid())); }

// The captures' folders, removed when the program ends.
fs::path scratch_folder(const std::string& name) {
  static const bool cleaned_at_exit = std::atexit([] {
    std::error_code ignored;
    fs::remove_all(scratch_root(), ignored);
  }) == 0;
  (void)cleaned_at_exit;
  const fs::path dir = scratch_root() / name;
  fs::create_directories(dir);
  return dir;
}

fs::path demo_program() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "host" / "demo"; }

// Keeps the capture's progress line off a terminal while it runs.
class QuietStderr {
 public:
  QuietStderr() : saved_(dup(STDERR_FILENO)) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDERR_FILENO);
    close(null);
  }
  ~QuietStderr() {
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }

 private:
  int saved_;
};

int run_in_process(const host::CaptureSettings& settings) {
  test::reset_system_records();
  QuietStderr quiet;
  return host::run_capture(settings);
}

// Runs `args` with stdin from `stdin_path` (or /dev/null) and without output;
// returns the exit code.
int run_program(const std::vector<std::string>& args, const char* stdin_path = "/dev/null") {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, stdin_path, O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void report(benchmark::State& state, double seconds) {
  state.counters["x_real_time"] =
      benchmark::Counter(seconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

host::CaptureSettings capture(const std::string& name, double seconds) {
  host::CaptureSettings settings;
  settings.dir = scratch_folder(name).string();
  settings.seconds = seconds;
  return settings;
}

void BM_CaptureAudio120s(benchmark::State& state) {
  host::CaptureSettings settings = capture("audio", 120);
  settings.no_frames = true;
  settings.fps = 1;
  for (auto _ : state) {
    if (run_in_process(settings) != 0) state.SkipWithError("capture failed");
  }
  report(state, settings.seconds);
}
BENCHMARK(BM_CaptureAudio120s)->Unit(benchmark::kMillisecond)->UseRealTime();

// The command of the goal, `gf1torus --capture DIR --seconds 120 --no-frames
// --fps 1`, start-up and exit included.
void BM_DemoProcessAudio120s(benchmark::State& state) {
  const std::vector<std::string> args = {demo_program().string(), "--capture", scratch_folder("process").string(),
                                         "--seconds", "120", "--no-frames", "--fps", "1"};
  for (auto _ : state) {
    if (run_program(args) != 0) state.SkipWithError("demo failed");
  }
  report(state, 120);
}
BENCHMARK(BM_DemoProcessAudio120s)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same program's start-up alone: it prints its help and leaves.
void BM_DemoProcessHelp(benchmark::State& state) {
  const std::vector<std::string> args = {demo_program().string(), "--help"};
  for (auto _ : state) run_program(args);
}
BENCHMARK(BM_DemoProcessHelp)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CaptureFrames10s(benchmark::State& state) {
  const host::CaptureSettings settings = capture("frames", 10);
  for (auto _ : state) {
    if (run_in_process(settings) != 0) state.SkipWithError("capture failed");
  }
  report(state, settings.seconds);
}
BENCHMARK(BM_CaptureFrames10s)->Unit(benchmark::kMillisecond)->UseRealTime();

// Our side of a video capture: the machine at 70 frames a second, no pictures.
void BM_CaptureNoPictures10s(benchmark::State& state) {
  host::CaptureSettings settings = capture("nopictures", 10);
  settings.no_frames = true;
  for (auto _ : state) {
    if (run_in_process(settings) != 0) state.SkipWithError("capture failed");
  }
  report(state, settings.seconds);
}
BENCHMARK(BM_CaptureNoPictures10s)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CaptureVideo10s(benchmark::State& state) {
  if (host::find_ffmpeg().empty()) {
    state.SkipWithError("no ffmpeg on PATH");
    return;
  }
  host::CaptureSettings settings = capture("video", 10);
  settings.no_frames = true;
  settings.video = (fs::path(settings.dir) / "capture.mp4").string();
  for (auto _ : state) {
    if (run_in_process(settings) != 0) state.SkipWithError("capture failed");
  }
  report(state, settings.seconds);
}
BENCHMARK(BM_CaptureVideo10s)->Unit(benchmark::kMillisecond)->UseRealTime();

// ffmpeg alone: the capture's 700 pictures, written to a file beforehand,
// through the capture's own encoding, then muxed with its audio.
void BM_FfmpegAlone10s(benchmark::State& state) {
  const std::string ffmpeg = host::find_ffmpeg();
  if (ffmpeg.empty()) {
    state.SkipWithError("no ffmpeg on PATH");
    return;
  }
  const fs::path dir = scratch_folder("ffmpeg");
  const std::string raw = (dir / "pictures.rgb").string();
  {
    // The pictures as the capture shows them, one every 1/70 s.
    test::reset_system_records();
    host::PoweredPc pc;
    FILE* out = std::fopen(raw.c_str(), "wb");
    std::vector<uint8_t> rgb(pc::vga_frame_bytes * 3);
    uint64_t frame = 0;
    pc.door.set_keystroke_hook([&] {
      ++frame;
      pc.machine.vga().to_rgb(rgb.data());
      std::fwrite(rgb.data(), 1, rgb.size(), out);
      pc.machine.run_until(pc::time_of(frame, 70));
      if (frame == 700) pc.machine.bios().push_key(host::host_end_key);
    });
    program_main();
    pc.door.set_keystroke_hook(nullptr);
    std::fclose(out);
  }
  host::CaptureSettings audio = capture("ffmpeg-audio", 10);
  audio.no_frames = true;
  run_in_process(audio);
  const std::string wav = (fs::path(audio.dir) / "audio.wav").string();
  const std::string pictures = (dir / "pictures.mkv").string();
  for (auto _ : state) {
    // The arguments of host/capture/video_writer.cpp.
    const int encoded = run_program(
        {ffmpeg, "-nostdin", "-loglevel", "error", "-y", "-f", "rawvideo", "-pix_fmt", "rgb24", "-s", "320x200", "-r",
         "70", "-i", "pipe:0", "-vf", "scale=1280:800:flags=neighbor,scale=1280:960:flags=bilinear", "-c:v",
         "libx264", "-pix_fmt", "yuv420p", "-crf", "18", pictures},
        raw.c_str());
    const int muxed = run_program({ffmpeg, "-nostdin", "-loglevel", "error", "-y", "-i", pictures, "-i", wav, "-c:v",
                                   "copy", "-c:a", "aac", "-b:a", "192k", "-shortest", (dir / "out.mp4").string()});
    if (encoded != 0 || muxed != 0) state.SkipWithError("ffmpeg failed");
  }
  report(state, 10);
}
BENCHMARK(BM_FfmpegAlone10s)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
