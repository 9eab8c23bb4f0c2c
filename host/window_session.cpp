/*
 * Plays one program run in a window. The program's own keystroke checks drive everything on this
 * thread: the installed hook calls WindowPump, which passes keys to the BIOS, shows the picture
 * and sleeps to keep the pace, then polls the summary. run_program() returns once the program
 * ends, and the audio is stopped before the summary and exit code are made.
 */
#include "host/window_session.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "host/audio_output.h"
#include "host/emulated_pc.h"
#include "host/keyboard.h"
#include "host/program_run.h"
#include "host/run_summary.h"
#include "host/screen.h"
#include "host/sdl_library.h"
#include "host/stop_request.h"

namespace host {

namespace {

using Clock = std::chrono::steady_clock;
constexpr int display_refresh_hz = 70;  // mode 13h
constexpr int audio_buffer_frames = 256;

// What the keystroke check does for the window: events in, picture out, pace.
class WindowPump {
 public:
  WindowPump(Screen& screen, pc::Machine& machine, int fps) : screen_(screen), machine_(machine), fps_(fps) {}

  void operator()() {
    pump_events();
    // The flag keeps one stop request from pushing the end key again at every later check.
    if (stop_requested() && !stop_pressed_) {
      press(host_end_key);
      stop_pressed_ = true;
    }
    const auto now = Clock::now();
    if (now >= next_show_) {
      machine_.vga().to_rgb(rgb_.data());
      screen_.show(rgb_.data());
      // Counted from now, not from the missed due time, so late pictures are skipped rather than
      // made up: 1,000,000 / 70 gives 14,285 microseconds.
      next_show_ = now + std::chrono::microseconds(1'000'000 / display_refresh_hz);
    }
    if (fps_ > 0) {
      // Deadlines add up instead of restarting from now, so one long sleep shortens the next; at
      // 50 fps they lie 20 ms apart. An fps_ of 0 skips the wait.
      next_frame_ += std::chrono::nanoseconds(1'000'000'000 / fps_);
      if (next_frame_ < now - std::chrono::milliseconds(100)) next_frame_ = now;  // fell behind: catch up, no burst
      std::this_thread::sleep_until(next_frame_);
    }
  }

 private:
  void press(uint16_t key) {
    // The audio thread runs the machine meanwhile, so the key is pushed under its lock.
    std::lock_guard guard(machine_.lock());
    machine_.bios().push_key(key);
  }

  void pump_events() {
    SDL_Event event;
    while (sdl.SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT) {
        press(host_end_key);  // closing the window ends the program its own way
      } else if (event.type == SDL_KEYDOWN) {
        if (event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT)) {
          if (!event.key.repeat) screen_.toggle_fullscreen();
          continue;  // not for the program
        }
        if (const auto key = bios_key_for(event.key.keysym)) press(*key);
      } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        screen_.resized();
      }
    }
  }

  Screen& screen_;
  pc::Machine& machine_;
  int fps_;
  bool stop_pressed_ = false;
  std::vector<uint8_t> rgb_ = std::vector<uint8_t>(pc::vga_frame_bytes * 3);
  Clock::time_point next_show_ = Clock::now();
  Clock::time_point next_frame_ = Clock::now();
};

}  // namespace

int run_windowed(const Options& options) {
  Screen screen;
  // A missing display ends the run here, while a missing audio device below only warns.
  if (!screen.open(options.fullscreen)) {
    std::fprintf(stderr,
                 "demo: no display available (%s); to run without one, use capture mode: "
                 "demo --capture DIR --seconds S\n",
                 screen.error().c_str());
    return exit_code::usage;
  }
  auto pc = std::make_unique<EmulatedPc>();
  AudioOutput audio(pc->machine);
  if (!audio.start(audio_buffer_frames))
    std::fprintf(stderr, "demo: warning: no audio device (%s); running silent\n", audio.error().c_str());
  WindowPump pump(screen, pc->machine, options.fps);
  RunSummary summary(std::getenv("DEMO_SUMMARY"), pc->machine, audio);
  pc->door.set_keystroke_hook([&] {
    pump();
    summary.poll();
  });

  const std::string fault = run_program();
  audio.stop();
  summary.at_exit();
  return exit_code_of_run(pc->machine, fault, {});
}

}  // namespace host
