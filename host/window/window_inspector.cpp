/*
 * Feeds the inspector's panels from a running machine and lets them stop and step it. Each
 * keystroke check copies a snapshot under the machine's lock and hands it to the panels; while
 * they are paused, hold() loops on the calling thread, pumping events, running requested steps and
 * redrawing. The MachineInspector exists only between attach() and detach(), whereas the panels'
 * window is kept for the next machine. Frame intervals and drawing costs are gathered alongside,
 * per second for the panels and per run for the printed summary.
 */
#include "host/window/window_inspector.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <thread>

#include "host/window/sdl_library.h"
#include "player/song_state.h"

namespace host {

namespace {

// A step gives up after this many interrupts (a song that stopped ticking).
constexpr int step_interrupt_limit = 20'000;
// A tick's voice-update phases run on the 4th and 5th interrupt after it.
constexpr int interrupts_through_phase5 = 5;

double ms_between(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

}  // namespace

WindowInspector::WindowInspector(InspectorPanels& panels, Screen& screen, pc::Machine& machine, AudioOutput& audio)
    : panels_(panels), screen_(screen), machine_(machine), audio_(audio) {
  // Panels left open by the previous machine are attached to this one at once.
  if (panels_.open) attach();
}

// Harmless after an earlier end_run(), as detach() returns when there is no inspector; audio_ must
// still exist here.
WindowInspector::~WindowInspector() { end_run(); }

void WindowInspector::attach() {
  if (!panels_.window) panels_.window = std::make_unique<InspectorWindow>(screen_.window(), screen_.renderer());
  std::lock_guard guard(machine_.lock());
  if (!inspector_) inspector_ = std::make_unique<MachineInspector>(machine_);
  inspector_->set_keep_accesses(false);  // the panels draw their counts
  // In front of the audio output, the sink the machine has now.
  inspector_->attach(nullptr, &audio_);
}

void WindowInspector::detach() {
  if (!inspector_) return;
  std::lock_guard guard(machine_.lock());
  inspector_->detach();
  inspector_.reset();
}

void WindowInspector::toggle() {
  panels_.open = !panels_.open;
  SDL_Window* window = screen_.window();
  // SDL_WINDOW_FULLSCREEN_DESKTOP includes the plain fullscreen bit, so both kinds of fullscreen
  // count as not windowed and keep their size.
  const bool windowed = (sdl.SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED)) == 0;
  int w = 0, h = 0;
  sdl.SDL_GetWindowSize(window, &w, &h);
  if (panels_.open) {
    attach();
    // The picture keeps its size: the window grows by the panels' column.
    if (windowed) {
      sdl.SDL_SetWindowSize(window, w + inspector_panel_width, h);
      sdl.SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);  // all of it on the screen
    }
  } else {
    // Clears the pause so that the panels do not reopen paused.
    panels_.window->set_paused(false);
    detach();
    if (windowed) sdl.SDL_SetWindowSize(window, std::max(320, w - inspector_panel_width), h);
  }
  screen_.set_panel_width(panels_.open ? inspector_panel_width : 0);
}

void WindowInspector::handle(const SDL_Event& event) {
  if (panels_.open) panels_.window->handle(event);
}

// Needs inspector_ to be set. The panels take in the snapshot after the lock is released, so their
// work does not hold up the machine.
void WindowInspector::take() {
  {
    std::lock_guard guard(machine_.lock());
    inspector_->take(frame_, snapshot_);
  }
  panels_.window->add(snapshot_);
}

void WindowInspector::on_keystroke_check(uint64_t frame) {
  frame_ = frame;
  ++checks_;
  if (inspector_) take();
}

void WindowInspector::resume() {
  if (!paused()) return;
  // Drops a step still requested, so it does not run at the next pause.
  panels_.window->take_step();
  panels_.window->set_paused(false);
}

// Runs one interrupt at a time under a single lock. A tick step ends at the next tick, a row step
// at the first tick where the pattern pointer or order position has changed. Five more interrupts
// then complete the voice updates: a tick on interrupt 20 ends the step after interrupt 25, or
// sooner if another tick comes first.
void WindowInspector::step(InspectorStep step) {
  if (step == InspectorStep::none) return;
  {
    std::lock_guard guard(machine_.lock());
    const uint32_t pattern_ptr = song.pattern_ptr;
    const uint16_t order_pos = song.order_pos;
    int after_tick = -1;  // interrupts since the tick that ends the step
    for (int i = 0; i < step_interrupt_limit; ++i) {
      machine_.run_interrupts(1);
      const bool ticked = song.ms_since_tick == 0;
      if (after_tick >= 0) {
        if (ticked || ++after_tick == interrupts_through_phase5) break;
      } else if (ticked && (step == InspectorStep::tick || song.pattern_ptr != pattern_ptr ||
                            song.order_pos != order_pos)) {
        after_tick = 0;
      }
    }
  }
  // Outside the block above, because take() locks the machine itself.
  take();
}

void WindowInspector::hold(const std::function<void()>& pump, const std::function<void()>& show,
                           const std::function<bool()>& leave) {
  audio_.set_paused(true);
  while (paused() && !leave()) {
    pump();
    // The pump may have closed the panels and so destroyed inspector_, which a step would use.
    if (!paused()) break;
    step(panels_.window->take_step());
    show();
    // Without vsync nothing else paces this loop; the integer division gives 14 ms.
    if (!screen_.vsync()) std::this_thread::sleep_for(std::chrono::milliseconds(1000 / 70));
  }
  audio_.set_paused(false);
}

void WindowInspector::draw_panels() {
  if (!panels_.open) return;
  const auto start = Clock::now();
  int out_w = 0, out_h = 0;
  sdl.SDL_GetRendererOutputSize(screen_.renderer(), &out_w, &out_h);
  // The panels sit at the right edge, or start at 0 when the output is narrower than they are.
  panels_.window->draw(std::max(0, out_w - inspector_panel_width), inspector_panel_width, out_h);
  const double ms = ms_between(start, Clock::now());
  for (Figures* f : {&second_, &run_}) {
    ++f->panel_draws;
    f->panels_sum_ms += ms;
    f->panels_max_ms = std::max(f->panels_max_ms, ms);
  }
}

void WindowInspector::presented() {
  const auto now = Clock::now();
  // The first frame has no predecessor to measure from, so there is one interval fewer than
  // frames; print_figures() adds it back.
  if (last_present_ != Clock::time_point{}) {
    const double ms = ms_between(last_present_, now);
    for (Figures* f : {&second_, &run_}) {
      ++f->intervals;
      f->interval_sum_ms += ms;
      f->interval_max_ms = std::max(f->interval_max_ms, ms);
    }
  }
  last_present_ = now;
  if (now - second_start_ >= std::chrono::seconds(1)) {
    if (panels_.window && second_.intervals)
      panels_.window->set_host_figures(second_.panel_draws ? second_.panels_sum_ms / second_.panel_draws : 0,
                                       second_.interval_sum_ms / second_.intervals, second_.interval_max_ms);
    second_ = Figures{};
    second_start_ = now;
  }
}

void WindowInspector::print_figures() const {
  // At least two frames are needed for an average interval.
  if (!run_.intervals) return;
  const double wall_s = ms_between(run_start_, Clock::now()) / 1000;
  std::fprintf(stderr,
               "gf1torus: window: frame loop %.1f a second; %llu frames presented, every %.2f ms on average, longest "
               "%.2f ms; panels drawn %llu times, %.3f ms on average, longest %.3f ms\n",
               static_cast<double>(checks_) / wall_s, static_cast<unsigned long long>(run_.intervals + 1),
               run_.interval_sum_ms / run_.intervals,
               run_.interval_max_ms, static_cast<unsigned long long>(run_.panel_draws),
               run_.panel_draws ? run_.panels_sum_ms / run_.panel_draws : 0.0, run_.panels_max_ms);
  if (audio_.device_rate() > 0) {
    // The sound's delay on our side: the device's buffer and what the
    // callbacks held back on top of it.
    const int frames = audio_.device_buffer_frames() + audio_.max_held_frames();
    std::fprintf(stderr,
                 "gf1torus: window: sound: device buffer %d frames at %d Hz, held at most %d more: %.1f ms; longest "
                 "callback %.3f ms\n",
                 audio_.device_buffer_frames(), audio_.device_rate(), audio_.max_held_frames(),
                 frames * 1000.0 / audio_.device_rate(), static_cast<double>(audio_.max_callback_ns()) / 1e6);
  }
}

}  // namespace host
