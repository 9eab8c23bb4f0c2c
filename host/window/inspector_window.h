// The inspector's panels in the window, drawn with Dear ImGui through SDL's
// renderer in a column right of the picture: the pattern as a tracker shows
// it, the voices, a timeline of the last second's interrupts, the card's
// output, and pause with a step by one tick or one row. It draws the
// machine's snapshots (host/shared/machine_snapshot.h); it never touches the
// machine itself.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <deque>

#include "host/shared/machine_snapshot.h"
#include "host/window/inspector_panels.h"

namespace host {

// The column the panels take, right of the picture.
constexpr int inspector_panel_width = 560;

class InspectorWindow {
 public:
  InspectorWindow(SDL_Window* window, SDL_Renderer* renderer);
  ~InspectorWindow();
  InspectorWindow(const InspectorWindow&) = delete;
  InspectorWindow& operator=(const InspectorWindow&) = delete;

  // Pointer and wheel events for the panels. Keys are never the panels':
  // the program gets them.
  void handle(const SDL_Event& event);
  // The latest snapshot (taken over: `snapshot` gets an older one back to
  // fill); its interrupts join the timeline.
  void add(MachineSnapshot& snapshot);
  // Builds the panels' frame and renders it into the column from x = `left`.
  void draw(int left, int width, int height);

  using Step = InspectorStep;
  bool paused() const { return paused_; }
  void set_paused(bool paused) { paused_ = paused; }
  // A step asked for since the last call (while paused).
  Step take_step() {
    const Step s = step_;
    step_ = Step::none;
    return s;
  }
  // What the host measured of its own frame: the panels' build and render
  // time and the interval between presented frames, shown in the panels.
  void set_host_figures(double panels_ms, double present_interval_ms, double present_max_ms);

 private:
  MachineSnapshot latest_;
  std::deque<InterruptView> timeline_;  // the last timeline_columns interrupts
  bool paused_ = false;
  Step step_ = Step::none;
  double panels_ms_ = 0, present_ms_ = 0, present_max_ms_ = 0;
};


}  // namespace host
