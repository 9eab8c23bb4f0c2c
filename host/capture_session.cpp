#include "host/capture_session.h"

#include <malloc.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "driver/program.h"
#include "host/emulated_pc.h"
#include "host/file_workers.h"
#include "host/png_writer.h"
#include "host/port_trace.h"
#include "host/stop_request.h"
#include "host/video_writer.h"
#include "host/wav_writer.h"
#include "pc/machine_fault.h"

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
      std::fprintf(stderr, "demo: warning: the card's rate changed to %d Hz during the capture; audio.wav stays at %d Hz\n",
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

}  // namespace

int run_capture(const Options& options, std::unique_ptr<EmulatedPc>* after) {
  const fs::path dir = *options.capture_dir;
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (!ec && !options.no_frames) fs::create_directories(dir / "frames", ec);
  if (ec || access(dir.c_str(), W_OK) != 0) {
    std::fprintf(stderr, "demo: cannot write the capture folder %s: %s\n", dir.c_str(),
                 ec ? ec.message().c_str() : "permission denied");
    return 1;
  }
  std::string ffmpeg;
  if (options.video) {
    ffmpeg = find_ffmpeg();
    if (ffmpeg.empty()) {
      std::fprintf(stderr, "demo: --video needs ffmpeg, which is not on PATH (apt-get install ffmpeg)\n");
      return 1;
    }
  }

  // Each frame's encoder takes and gives back a few hundred KiB; kept by the
  // allocator instead of returned to the system, they are not faulted in
  // again for every frame.
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  // The files are written behind the machine; it waits for them only at the end.
  FileWorkers workers(FileWorkers::threads_for_host());
  // An earlier capture's audio and trace go at once, behind the machine: a
  // new file renamed over them at the end would wait there while their blocks
  // are freed (milliseconds for a long WAV). A capture that fails thus never
  // leaves an earlier run's files beside its own.
  for (const char* name : {"audio.wav", "ports.log"}) {
    const fs::path earlier = dir / name;
    if (fs::exists(earlier, ec)) workers.post([earlier] {
      std::error_code ignored;
      fs::remove(earlier, ignored);
      return std::string();
    }, {});
  }
  auto pc = std::make_unique<EmulatedPc>();
  pc::Machine& machine = pc->machine;
  // This thread alone runs the machine: its lock would only cost.
  machine.lock().set_single_thread(true);
  CaptureAudio audio(machine, (dir / "audio.wav").string(), workers);
  machine.set_audio_sink(&audio);
  std::unique_ptr<PortTrace> trace;
  if (options.trace_ports) {
    trace = std::make_unique<PortTrace>(machine, (dir / "ports.log").string());
    if (!trace->ok()) {
      std::fprintf(stderr, "demo: cannot write %s: %s\n", (dir / "ports.log").c_str(), trace->error().c_str());
      return 1;
    }
    machine.bus().set_observer(trace.get());
  }
  std::unique_ptr<VideoWriter> video;
  if (options.video) video = std::make_unique<VideoWriter>(ffmpeg, *options.video, dir.string(), options.fps);

  const pc::Time start = machine.now();
  const pc::Time end = start + static_cast<pc::Time>(std::llround(options.seconds * pc::time_units_per_second));
  const bool progress = isatty(STDERR_FILENO);
  std::vector<uint8_t> rgb(video ? pc::vga_frame_bytes * 3 : 0);
  uint64_t frame = 0;
  bool key_pressed = false;
  std::string failure;

  pc->door.set_keystroke_hook([&] {
    ++frame;
    if (!options.no_frames && failure.empty()) post_frame(workers, dir / "frames", frame, machine.vga());
    if (video) {
      machine.vga().to_rgb(rgb.data());
      video->write_frame(rgb.data(), pc::vga_width, pc::vga_height);
    }
    // Exact: the frame's time is computed from its number, not summed.
    machine.run_until(std::min(start + pc::time_of(frame, static_cast<uint64_t>(options.fps)), end));
    if (failure.empty()) failure = workers.error();
    if (failure.empty() && !audio.wav().ok()) failure = "cannot write audio.wav: " + audio.wav().error();
    if (failure.empty() && trace && !trace->ok()) failure = "cannot write ports.log: " + trace->error();
    if (failure.empty() && video && !video->ok()) failure = "video: " + video->error();
    if (progress)
      std::fprintf(stderr, "\rcapturing: %.1f of %.1f s, frame %llu ",
                   static_cast<double>(machine.now() - start) / pc::time_units_per_second, options.seconds,
                   static_cast<unsigned long long>(frame));
    // At the end, or after a failure, the program leaves through its own exit.
    if (!key_pressed && (machine.now() >= end || !failure.empty() || stop_requested())) {
      machine.bios().push_key(host_end_key);
      key_pressed = true;
    }
  });

  try {
    program_main();
  } catch (const pc::MachineFault& fault) {
    std::fprintf(stderr, "%sdemo: the emulated machine stopped: %s\n", progress ? "\n" : "", fault.what());
    return 70;
  }
  if (progress) std::fputc('\n', stderr);
  machine.bus().set_observer(nullptr);
  machine.set_audio_sink(nullptr);

  // Files get their names only when the whole capture succeeded; otherwise
  // their partial copies are removed.
  workers.wait();
  if (failure.empty()) failure = workers.error();
  if (failure.empty() && !audio.wav().finish()) failure = "cannot write audio.wav: " + audio.wav().error();
  if (failure.empty() && trace && !trace->finish()) failure = "cannot write ports.log: " + trace->error();
  if (failure.empty() && video && !video->finish((dir / "audio.wav").string())) failure = "video: " + video->error();
  if (!failure.empty()) {
    std::fprintf(stderr, "demo: %s\n", failure.c_str());
    return 1;
  }
  if (!machine.dos().terminated()) {
    std::fprintf(stderr, "demo: the program returned without terminating through DOS\n");
    return 1;
  }
  const int code = *machine.dos().return_code();
  pc->door.set_keystroke_hook(nullptr);
  // Whoever takes the machine over may share it between threads again.
  if (machine.interrupt_flag()) machine.lock().set_single_thread(false);
  if (after) *after = std::move(pc);
  return code;
}

}  // namespace host
