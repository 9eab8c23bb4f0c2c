#include "host/window/window_session.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/shared/frame_pixels.h"
#include "host/shared/module_file.h"
#include "host/shared/powered_pc.h"
#include "host/shared/program_load.h"
#include "host/shared/run_outcome.h"
#include "host/shared/stop_request.h"
#include "host/window/audio_output.h"
#include "host/window/keyboard.h"
#include "host/window/run_summary.h"
#include "host/window/screen.h"
#include "host/window/sdl_library.h"
#include "host/window/window_inspector.h"
#include "module/module_image.h"

namespace host {

namespace {

using Clock = std::chrono::steady_clock;
constexpr int display_refresh_hz = pc::vga_mode_13h_refresh_hz;  // the picture's pace without vsync
constexpr int audio_buffer_frames = 256;
constexpr auto notice_time = std::chrono::seconds(4);  // a refused drop's reason in the title

// What the keystroke check does for the window: events in, picture out, pace.
class WindowPump {
 public:
  WindowPump(Screen& screen, pc::Machine& machine, int fps, std::string title, WindowInspector& inspector,
             const platform::MachineDoor& door)
      : screen_(screen), machine_(machine), fps_(fps), title_(std::move(title)), inspector_(inspector), door_(door) {}

  // A module dropped on the window that plays next, once the program has left.
  std::optional<ModuleFile>& next_module() { return next_; }

  void operator()() {
    pump_events();
    if (notice_until_ && Clock::now() >= *notice_until_) {
      screen_.set_title(title_);
      notice_until_.reset();
    }
    if (stop_requested() && !stop_pressed_) {
      press(host_end_key);
      stop_pressed_ = true;
    }
    inspector_.on_keystroke_check(door_.keystroke_checks());
    if (inspector_.paused())
      inspector_.hold([this] { pump_events(); }, [this] { show(); }, [this] { return stop_pressed_ || stop_requested(); });
    const auto now = Clock::now();
    if (now >= next_show_) {
      show();
      if (screen_.vsync()) {
        // show() returned at a refresh: the next is one display period on.
        // Come back a quarter period early, so that the wait in show() is
        // short and no refresh is missed (a 60 Hz display shows the latest
        // of mode 13h's 70 frames at each of its 60 refreshes).
        next_show_ = Clock::now() + std::chrono::microseconds(750'000 / screen_.display_hz());
      } else {
        next_show_ = now + std::chrono::microseconds(1'000'000 / display_refresh_hz);
      }
    }
    if (fps_ > 0) {
      next_frame_ += std::chrono::nanoseconds(1'000'000'000 / fps_);
      if (next_frame_ < now - std::chrono::milliseconds(100)) next_frame_ = now;  // fell behind: catch up, no burst
      std::this_thread::sleep_until(next_frame_);
    }
  }

 private:
  // The latest frame the program presented, with the inspector's panels when open.
  void show() {
    vga_to_rgba(machine_.vga(), indexed_, rgba_.data());
    screen_.show(rgba_.data(), [this] { inspector_.draw_panels(); });
    inspector_.presented();
  }

  void press(uint16_t key) {
    std::lock_guard guard(machine_.lock());
    machine_.bios().push_key(key);
  }

  void pump_events() {
    SDL_Event event;
    while (sdl.SDL_PollEvent(&event)) {
      inspector_.handle(event);
      if (event.type == SDL_QUIT) {
        press(host_end_key);  // closing the window ends the program its own way
        stop_pressed_ = true;
      } else if (event.type == SDL_KEYDOWN) {
        if (event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT)) {
          if (!event.key.repeat) screen_.toggle_fullscreen();
          continue;  // not for the program
        }
        if (event.key.keysym.sym == SDLK_F2) {  // the inspector's, not the program's
          if (!event.key.repeat) inspector_.toggle();
          continue;
        }
        if (const auto key = bios_key_for(event.key.keysym)) {
          inspector_.resume();  // a paused program would not see it
          press(*key);
        }
      } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        screen_.resized();
      } else if (event.type == SDL_DROPFILE) {
        const std::string path = event.drop.file ? event.drop.file : "";
        sdl.SDL_free(event.drop.file);
        dropped(path);
      }
    }
  }

  // A module that can play ends this run (the program leaves its own way);
  // one that cannot leaves it playing, with the reason in the title.
  void dropped(const std::string& path) {
    if (next_) return;  // the first drop is already on its way
    std::string error;
    next_ = read_module_file(path, error);
    if (next_) {
      press(host_end_key);
      return;
    }
    std::fprintf(stderr, "gf1torus: %s\n", error.c_str());
    screen_.set_title("cannot play " + error);
    notice_until_ = Clock::now() + notice_time;
  }

  Screen& screen_;
  pc::Machine& machine_;
  int fps_;
  std::string title_;
  std::optional<ModuleFile> next_;
  std::optional<Clock::time_point> notice_until_;
  bool stop_pressed_ = false;
  IndexedFrame indexed_;
  std::vector<uint8_t> rgba_ = std::vector<uint8_t>(pc::vga_frame_bytes * 4);
  Clock::time_point next_show_ = Clock::now();
  Clock::time_point next_frame_ = Clock::now();
  WindowInspector& inspector_;
  const platform::MachineDoor& door_;
};

}  // namespace

std::string window_title(const std::string& playing) { return "gf1torus: " + playing; }

int run_windowed(const WindowSettings& settings, const std::string& playing,
                 const std::function<void(pc::Machine&)>& on_power_on) {
  Screen screen;
  if (!screen.open(settings.fullscreen)) {
    std::fprintf(stderr,
                 "gf1torus: no display available (%s); to run without one, use capture mode: "
                 "gf1torus --capture DIR --seconds S\n",
                 screen.error().c_str());
    return exit_code::usage;
  }
  std::string title =
      window_title(playing.empty() ? module_title(module_image.bytes.data(), module_image.image_size) : playing);
  bool warned_silent = false;
  InspectorPanels panels;
  // --inspect: open from the start (a closed inspector costs nothing).
  bool open_panels = settings.inspect;
  for (;;) {
    screen.set_title(title);
    auto pc = std::make_unique<PoweredPc>();
    if (on_power_on) on_power_on(pc->machine);
    AudioOutput audio(pc->machine);
    audio.set_volume(settings.volume_percent);
    if (!audio.start(audio_buffer_frames) && !warned_silent) {
      std::fprintf(stderr, "gf1torus: warning: no audio device (%s); running silent\n", audio.error().c_str());
      warned_silent = true;
    }
    WindowInspector inspector(panels, screen, pc->machine, audio);
    if (open_panels) inspector.toggle();
    open_panels = false;
    WindowPump pump(screen, pc->machine, settings.fps, title, inspector, pc->door);
    RunSummary summary(std::getenv("DEMO_SUMMARY"), pc->machine, audio);
    pc->door.set_keystroke_hook([&] {
      pump();
      summary.poll();
    });

    const std::string fault = run_program();
    if (std::getenv("DEMO_SUMMARY")) inspector.print_figures();
    inspector.end_run();  // before the audio output it stands in front of goes
    audio.stop();
    summary.at_exit();
    pc->door.set_keystroke_hook(nullptr);
    std::optional<ModuleFile>& next = pump.next_module();
    if (!next || !fault.empty() || stop_requested() || !pc->machine.dos().terminated())
      return exit_code_of_run(pc->machine, fault, {});
    // A fresh power-on, with the program loaded again around the new module.
    load_program_image(&next->bytes);
    title = window_title(next->title);
  }
}

}  // namespace host
