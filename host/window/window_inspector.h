// The inspector in a windowed run: F2 opens and closes its panels beside the
// picture (the window grows by their width), a snapshot of the machine is
// taken under the machine's lock at every keystroke check while they are
// open, and pause holds the machine between two interrupts: the audio device
// gets silence, the foreground waits in its keystroke check, and a step runs
// the interrupts of one tick or one row on this thread.
#pragma once

#include <SDL.h>

#include <chrono>
#include <functional>
#include <memory>

#include "host/window/audio_output.h"
#include "host/window/screen.h"
#include "host/shared/machine_inspector.h"
#include "host/window/inspector_window.h"
#include "pc/machine.h"

namespace host {

// What outlives one machine: the panels and whether they are open.
struct InspectorPanels {
  std::unique_ptr<InspectorWindow> window;
  bool open = false;
};

class WindowInspector {
 public:
  WindowInspector(InspectorPanels& panels, Screen& screen, pc::Machine& machine, AudioOutput& audio);
  ~WindowInspector();

  void toggle();
  bool open() const { return panels_.open; }
  // Every window event, for the panels' pointer.
  void handle(const SDL_Event& event);
  // At each keystroke check: the snapshot of frame `frame`.
  void on_keystroke_check(uint64_t frame);
  bool paused() const { return panels_.open && panels_.window->paused(); }
  // While paused: the machine stands, the device is silent; `pump` handles
  // events and `show` presents the picture with the panels, until the
  // panels resume or `leave` says the run is ending.
  void hold(const std::function<void()>& pump, const std::function<void()>& show, const std::function<bool()>& leave);
  // Draws the panels over the frame being presented (when open).
  void draw_panels();
  // A program key while paused resumes: the program then sees it.
  void resume();

  // The program has left: the machine's bus and sink are given back.
  void end_run() {
    audio_.set_paused(false);
    detach();
  }
  // After every frame presented, whether the panels are open or not.
  void presented();

  // DEMO_SUMMARY's line for the window: frames shown, their interval, the panels' cost.
  void print_figures() const;

 private:
  void attach();
  void detach();
  void step(InspectorStep step);
  void take();

  InspectorPanels& panels_;
  Screen& screen_;
  pc::Machine& machine_;
  AudioOutput& audio_;
  std::unique_ptr<MachineInspector> inspector_;
  MachineSnapshot snapshot_;
  uint64_t frame_ = 0;

  // Measured as the run goes, shown in the panels.
  using Clock = std::chrono::steady_clock;
  struct Figures {
    uint64_t intervals = 0, panel_draws = 0;
    double interval_sum_ms = 0, interval_max_ms = 0, panels_sum_ms = 0, panels_max_ms = 0;
  };
  Clock::time_point last_present_{};
  Figures second_{}, run_{};  // this second's (shown), the whole run's (printed)
  Clock::time_point second_start_ = Clock::now();
  Clock::time_point run_start_ = Clock::now();
  uint64_t checks_ = 0;  // keystroke checks: the frame loop's pace
};

}  // namespace host
