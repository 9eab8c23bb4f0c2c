#include "host/capture/capture_session.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/capture/file_workers.h"
#include "host/capture/png_writer.h"
#include "host/capture/video_writer.h"
#include "host/capture/wav_writer.h"
#include "host/shared/capture_clock.h"
#include "host/shared/port_trace.h"
#include "host/shared/powered_pc.h"
#include "host/shared/run_outcome.h"
#include "host/shared/stop_request.h"
#include "host/capture/inspect_log.h"
#include "host/shared/machine_inspector.h"

namespace host {

namespace {

namespace fs = std::filesystem;

// Opens the WAV at the card's rate when the first frames arrive (the program
// sets the rate before any time passes).
class CaptureAudio : public pc::AudioSink {
 public:
  CaptureAudio(const pc::Machine& machine, std::string path, FileWorkers& workers)
      : machine_(machine), path_(std::move(path)), workers_(workers) {}
  void on_frames(const int16_t* interleaved, size_t frames) override {
    if (!wav_) {
      rate_ = sound_rate_hz(machine_);
      wav_ = std::make_unique<WavWriter>(path_, rate_, &workers_);
    } else if (sound_rate_hz(machine_) != rate_ && !warned_) {
      std::fprintf(stderr, "gf1torus: warning: the card's rate changed to %d Hz during the capture; audio.wav stays at %d Hz\n",
                   sound_rate_hz(machine_), rate_);
      warned_ = true;
    }
    wav_->on_frames(interleaved, frames);
  }
  // Renders straight into the WAV's buffer once it is open.
  int16_t* frame_room(size_t& frames) override {
    if (!wav_ || sound_rate_hz(machine_) != rate_) return nullptr;
    return wav_->frame_room(frames);
  }
  // An empty capture still leaves a valid (empty) WAV at the card's rate.
  WavWriter& wav() {
    if (!wav_) wav_ = std::make_unique<WavWriter>(path_, rate_ = sound_rate_hz(machine_), &workers_);
    return *wav_;
  }

 private:
  const pc::Machine& machine_;
  std::string path_;
  FileWorkers& workers_;
  std::unique_ptr<WavWriter> wav_;
  int rate_ = 0;
  bool warned_ = false;
};

// One frame into frames/NAME.png: encoded and written as NAME.png.partial on
// a worker, renamed in frame order. An earlier capture's NAME.png is removed
// by the worker first, side by side with the others, so that the renames,
// which run one at a time, need not free its blocks.
void post_frame(FileWorkers& workers, const fs::path& frames_dir, uint64_t frame, const pc::Vga& vga) {
  char name[32];
  std::snprintf(name, sizeof name, "%06llu.png", static_cast<unsigned long long>(frame));
  const std::string path = (frames_dir / name).string();
  auto picture = std::make_shared<std::vector<uint8_t>>(pc::vga_frame_bytes + 256 * 3);
  vga.to_indexed(picture->data(), picture->data() + pc::vga_frame_bytes);
  workers.post(
      [path, picture, name = std::string(name)] {
        std::remove(path.c_str());
        std::string error;
        if (write_png_file(path + ".partial", picture->data(), picture->data() + pc::vga_frame_bytes, pc::vga_width,
                           pc::vga_height, error))
          return std::string();
        return "cannot write frame " + name + ": " + error;
      },
      [path, name = std::string(name)] {
        if (std::rename((path + ".partial").c_str(), path.c_str()) == 0) return std::string();
        const std::string failed = "cannot write frame " + name + ": " + std::strerror(errno);
        std::remove((path + ".partial").c_str());
        return failed;
      });
}

// One capture, in its steps: the folder, the writers, a frame, the files.
class Capture {
 public:
  explicit Capture(const CaptureSettings& settings) : settings_(settings), dir_(settings.dir) {}
  ~Capture() {
    if (lock_ >= 0) close(lock_);
  }
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  // The video's file can be written (checked first: a refused capture
  // touches nothing); the folder (and frames/) exists, can be written and is
  // not another capture's at the same time. 0, or the exit code with a
  // message on stderr.
  int prepare_folder() {
    if (settings_.video) {
      ffmpeg_ = find_ffmpeg();
      if (ffmpeg_.empty()) {
        std::fprintf(stderr, "gf1torus: --video needs ffmpeg, which is not on PATH (apt-get install ffmpeg)\n");
        return exit_code::host_failure;
      }
      bool usage = false;
      if (const std::string why = video_refusal(ffmpeg_, *settings_.video, dir_.string(), usage); !why.empty()) {
        std::fprintf(stderr, "gf1torus: %s\n", why.c_str());
        return usage ? exit_code::usage : exit_code::host_failure;
      }
    }
    std::error_code ec;
    fs::create_directories(dir_, ec);
    if (ec || access(dir_.c_str(), W_OK) != 0) {
      std::fprintf(stderr, "gf1torus: cannot write the capture folder %s: %s\n", dir_.c_str(),
                   ec ? ec.message().c_str() : "permission denied");
      return exit_code::host_failure;
    }
    // Held until the process ends: a second capture into the folder meanwhile
    // would mix its files with ours.
    lock_ = open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock_ < 0 || flock(lock_, LOCK_EX | LOCK_NB) != 0) {
      std::fprintf(stderr, "gf1torus: the capture folder %s is in use by another capture\n", dir_.c_str());
      return exit_code::host_failure;
    }
    if (!settings_.no_frames) fs::create_directories(dir_ / "frames", ec);
    if (ec) {
      std::fprintf(stderr, "gf1torus: cannot write the capture folder %s: %s\n", dir_.c_str(), ec.message().c_str());
      return exit_code::host_failure;
    }
    return 0;
  }

  // Powers the machine on and attaches audio, trace and video to it. False
  // with a message on stderr when a writer cannot start.
  bool open_writers() {
    // Each frame's encoder takes and gives back a few hundred KiB; kept by the
    // allocator instead of returned to the system, they are not faulted in
    // again for every frame.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    // The files are written behind the machine; it waits for them only at the end.
    workers_ = std::make_unique<FileWorkers>(FileWorkers::threads_for_host());
    // An earlier capture's audio and trace go at once, behind the machine: a
    // new file renamed over them at the end would wait there while their blocks
    // are freed (milliseconds for a long WAV). A capture that fails thus never
    // leaves an earlier run's files beside its own.
    std::error_code ec;
    for (const char* name : {"audio.wav", "ports.log"}) {
      const fs::path earlier = dir_ / name;
      if (fs::exists(earlier, ec)) workers_->post([earlier] {
        std::error_code ignored;
        fs::remove(earlier, ignored);
        return std::string();
      }, {});
    }
    pc_ = std::make_unique<PoweredPc>();
    pc::Machine& machine = pc_->machine;
    // This thread alone runs the machine: its lock would only cost.
    machine.lock().set_single_thread(true);
    audio_ = std::make_unique<CaptureAudio>(machine, (dir_ / "audio.wav").string(), *workers_);
    machine.set_audio_sink(audio_.get());
    if (settings_.trace_ports) {
      trace_ = std::make_unique<PortTrace>(machine, (dir_ / "ports.log").string());
      if (!trace_->ok()) {
        std::fprintf(stderr, "gf1torus: cannot write %s: %s\n", (dir_ / "ports.log").c_str(), trace_->error().c_str());
        return false;
      }
      machine.bus().set_observer(trace_.get());
    }
    if (settings_.inspect_log) {
      inspect_log_ = std::make_unique<InspectLog>(*settings_.inspect_log);
      if (!inspect_log_->ok()) {
        std::fprintf(stderr, "gf1torus: cannot write %s: %s\n", settings_.inspect_log->c_str(), inspect_log_->error().c_str());
        return false;
      }
      // In front of the trace and the WAV, which see what they saw before.
      inspector_ = std::make_unique<MachineInspector>(machine);
      inspector_->attach(trace_.get(), audio_.get());
    }
    if (settings_.video) {
      video_ = std::make_unique<VideoWriter>(ffmpeg_, *settings_.video, dir_.string(), settings_.fps);
      rgb_.resize(pc::vga_frame_bytes * 3);
    }
    clock_ = std::make_unique<CaptureClock>(machine, settings_.seconds, settings_.fps);
    return true;
  }

  // At each keystroke check: the frame just shown goes to the files, time
  // runs on to the next frame's, and at the end (or after a failure) a key is
  // pressed so that the program leaves through its own exit.
  void frame_step() {
    pc::Machine& machine = pc_->machine;
    const uint64_t frame = clock_->frame() + 1;
    if (inspector_) {
      inspector_->take(frame, snapshot_);
      inspect_log_->write(snapshot_);
    }
    if (!settings_.no_frames && failure_.empty()) post_frame(*workers_, dir_ / "frames", frame, machine.vga());
    if (video_) {
      machine.vga().to_rgb(rgb_.data());
      video_->write_frame(rgb_.data(), pc::vga_width, pc::vga_height);
    }
    clock_->step();
    if (failure_.empty()) failure_ = workers_->error();
    if (failure_.empty() && !audio_->wav().ok()) failure_ = "cannot write audio.wav: " + audio_->wav().error();
    if (failure_.empty() && trace_ && !trace_->ok()) failure_ = "cannot write ports.log: " + trace_->error();
    if (failure_.empty() && video_ && !video_->ok()) failure_ = "video: " + video_->error();
    if (failure_.empty() && inspect_log_ && !inspect_log_->ok())
      failure_ = "cannot write " + *settings_.inspect_log + ": " + inspect_log_->error();
    if (progress_ && std::chrono::steady_clock::now() >= next_progress_) show_progress();
    if (clock_->at_end() || !failure_.empty() || stop_requested()) clock_->press_end_key();
  }

  // Runs the program with frame_step() at its keystroke checks; returns the
  // machine's fault, if any.
  std::string run() {
    pc_->door.set_keystroke_hook([this] { frame_step(); });
    std::string fault = run_program();
    if (progress_) {
      show_progress();  // as it ended
      std::fputc('\n', stderr);
    }
    if (inspector_) inspector_->detach();
    pc_->machine.bus().set_observer(nullptr);
    pc_->machine.set_audio_sink(nullptr);
    return fault;
  }

  // Files get their names only when the whole capture succeeded; otherwise
  // their partial copies are removed. Returns the first failure, if any.
  std::string finish_files() {
    workers_->wait();
    if (failure_.empty()) failure_ = workers_->error();
    if (failure_.empty() && !audio_->wav().finish()) failure_ = "cannot write audio.wav: " + audio_->wav().error();
    if (failure_.empty() && trace_ && !trace_->finish()) failure_ = "cannot write ports.log: " + trace_->error();
    if (failure_.empty() && inspect_log_ && !inspect_log_->finish())
      failure_ = "cannot write " + *settings_.inspect_log + ": " + inspect_log_->error();
    if (failure_.empty() && video_ && !video_->finish((dir_ / "audio.wav").string()))
      failure_ = "video: " + video_->error();
    if (failure_.empty() && !settings_.no_frames) remove_earlier_frames();
    return failure_;
  }

  // On a terminal: one line for the capture that succeeded.
  void show_summary() const {
    if (!progress_) return;
    const unsigned long long frames = clock_->frame();
    std::fprintf(stderr, "gf1torus: captured %llu frame%s, %.2f s, into %s\n", frames, frames == 1 ? "" : "s",
                 clock_->seconds_run(), dir_.c_str());
  }

  // An earlier, longer capture's frames past this one's last: frames/ then
  // holds exactly this capture's pictures (NNNNNN.png, from 000001).
  void remove_earlier_frames() {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir_ / "frames", ec)) {
      const std::string name = entry.path().filename().string();
      const bool picture = name.size() == 10 && name.compare(6, 4, ".png") == 0 &&
                           std::all_of(name.begin(), name.begin() + 6, [](char c) { return c >= '0' && c <= '9'; });
      if (picture && std::stoull(name.substr(0, 6)) > clock_->frame()) fs::remove(entry.path(), ec);
    }
  }

  // The machine as the program left it, for whoever takes it over (who may
  // share it between threads again).
  std::unique_ptr<PoweredPc> hand_over() {
    pc_->door.set_keystroke_hook(nullptr);
    if (pc_->machine.interrupt_flag()) pc_->machine.lock().set_single_thread(false);
    return std::move(pc_);
  }

  pc::Machine& machine() { return pc_->machine; }

 private:
  const CaptureSettings& settings_;
  const fs::path dir_;
  int lock_ = -1;  // the folder, locked while the capture runs
  const bool progress_ = isatty(STDERR_FILENO);
  // The progress line is drawn a few times a second, not at every frame.
  static constexpr auto progress_period = std::chrono::milliseconds(250);
  std::chrono::steady_clock::time_point next_progress_{};
  void show_progress() {
    std::fprintf(stderr, "\rcapturing: %.1f of %.1f s, frame %llu ", clock_->seconds_run(), settings_.seconds,
                 static_cast<unsigned long long>(clock_->frame()));
    next_progress_ = std::chrono::steady_clock::now() + progress_period;
  }
  std::string ffmpeg_;
  // Declared before the writers, which hand it work, so that it outlives them.
  std::unique_ptr<FileWorkers> workers_;
  std::unique_ptr<PoweredPc> pc_;
  std::unique_ptr<CaptureAudio> audio_;
  std::unique_ptr<PortTrace> trace_;
  std::unique_ptr<VideoWriter> video_;
  std::unique_ptr<InspectLog> inspect_log_;
  std::unique_ptr<MachineInspector> inspector_;
  MachineSnapshot snapshot_;
  std::vector<uint8_t> rgb_;
  std::unique_ptr<CaptureClock> clock_;
  std::string failure_;
};

}  // namespace

int run_capture(const CaptureSettings& settings, std::unique_ptr<PoweredPc>* after) {
  Capture capture(settings);
  if (const int refused = capture.prepare_folder()) return refused;
  if (!capture.open_writers()) return exit_code::host_failure;
  const std::string fault = capture.run();
  const std::string failure = fault.empty() ? capture.finish_files() : std::string();
  const int code = exit_code_of_run(capture.machine(), fault, failure);
  if (fault.empty() && failure.empty() && code == exit_code::key) capture.show_summary();
  if (after && fault.empty() && failure.empty()) *after = capture.hand_over();
  return code;
}

}  // namespace host
