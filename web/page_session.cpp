#include "web/page_session.h"

#include <emscripten.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "host/shared/frame_pixels.h"
#include "host/shared/key_table.h"
#include "host/shared/powered_pc.h"
#include "host/shared/run_outcome.h"
#include "host/shared/sound_steps.h"
#include "pc/vga.h"
#include "web/module_choice.h"
#include "web/page_inspector.h"

namespace web {
namespace {

constexpr int display_refresh_hz = pc::vga_mode_13h_refresh_hz;
// A foreground that fell this far behind its pace (a hidden tab, a busy
// page) goes on from now instead of hurrying through the frames it missed.
constexpr double catch_up_limit_ms = 100;

EM_JS(void, page_open_audio, (int rate), { Module.pageOpenAudio(rate); });
EM_JS(void, page_show_frame, (double frame, const uint8_t* rgba), { Module.pageShowFrame(frame, rgba); });
EM_JS(void, page_audio, (const int16_t* interleaved, size_t frames), { Module.pageAudio(interleaved, frames); });
EM_JS(void, page_exited, (int code, const char* message), { Module.pageExited(code, UTF8ToString(message)); });

// The card's frames since the page last took them.
class PageAudio : public pc::AudioSink {
 public:
  void on_frames(const int16_t* interleaved, size_t frames) override {
    pending_.insert(pending_.end(), interleaved, interleaved + frames * 2);
    made_ += frames;
  }
  uint64_t made() const { return made_; }
  void hand_over() {
    if (pending_.empty()) return;
    page_audio(pending_.data(), pending_.size() / 2);
    pending_.clear();
  }

 private:
  std::vector<int16_t> pending_;
  uint64_t made_ = 0;
};

struct PageSession {
  host::PoweredPc pc;
  PageAudio audio;
  uint64_t lead_frames = 0;
  uint64_t preroll_frames = 0;
  uint64_t played_frames = 0;
  uint64_t frame = 0;
  double next_frame_ms = 0;
  bool running = false;
  host::IndexedFrame indexed;
  std::vector<uint8_t> rgba = std::vector<uint8_t>(pc::vga_frame_bytes * 4);

  // Runs the machine until its output is `lead_frames` ahead of what has
  // been played, and hands the new frames to the page.
  void run_to_lead() {
    if (!running || page_inspector_paused()) return;
    const uint64_t target = std::max(played_frames + lead_frames, preroll_frames);
    while (audio.made() < target) host::run_sound_step(pc.machine);
    audio.hand_over();
  }

  void on_keystroke_check() {
    ++frame;
    pc::Machine& machine = pc.machine;
    if (frame == 1) {
      // Start-up has set the card's voices, and so its rate, before the
      // first check: the page opens its audio at that rate.
      page_open_audio(host::sound_rate_hz(machine));
      next_frame_ms = emscripten_get_now();
    }
    page_inspector_keystroke_check(frame);
    host::vga_to_rgba(machine.vga(), indexed, rgba.data());
    page_show_frame(static_cast<double>(frame), rgba.data());
    run_to_lead();
    const double now = emscripten_get_now();
    next_frame_ms += 1000.0 / display_refresh_hz;
    if (next_frame_ms < now - catch_up_limit_ms) next_frame_ms = now;
    emscripten_sleep(static_cast<unsigned>(std::max(0.0, next_frame_ms - now)));
  }
};

std::unique_ptr<PageSession> session;

}  // namespace
}  // namespace web

using web::session;

extern "C" EMSCRIPTEN_KEEPALIVE void web_page_run(int lead_frames, int preroll_frames) {
  web::load_chosen_module();
  session = std::make_unique<web::PageSession>();
  session->lead_frames = static_cast<uint64_t>(std::max(0, lead_frames));
  session->preroll_frames = static_cast<uint64_t>(std::max(0, preroll_frames));
  session->pc.machine.set_audio_sink(&session->audio);
  session->pc.door.set_keystroke_hook([] { session->on_keystroke_check(); });
  session->running = true;
  page_inspector_start(session->pc.machine, session->audio);
  const std::string fault = host::run_program();
  page_inspector_end();
  session->running = false;
  const host::RunOutcome outcome = host::outcome_of_run(session->pc.machine, fault, "");
  web::page_exited(outcome.code, outcome.line.c_str());
}

extern "C" EMSCRIPTEN_KEEPALIVE void web_page_played(double frames) {
  if (!session) return;
  session->played_frames = std::max(session->played_frames, static_cast<uint64_t>(frames));
  session->run_to_lead();
}

extern "C" EMSCRIPTEN_KEEPALIVE void web_page_key(const char* dom_code, int character) {
  if (!session || !session->running) return;
  if (const auto key = host::bios_key_for_code(dom_code, static_cast<uint8_t>(character)))
    session->pc.machine.bios().push_key(*key);
}

extern "C" EMSCRIPTEN_KEEPALIVE void web_page_stop() {
  if (session && session->running) session->pc.machine.bios().push_key(host::host_end_key);
}

// The machine's counts, for whoever watches a long run (the soak test): its
// time in seconds, the timer interrupts taken and the BIOS tick count at
// 0040:006C. Zero before a run.
extern "C" EMSCRIPTEN_KEEPALIVE double web_page_machine_seconds() {
  return session ? static_cast<double>(session->pc.machine.now()) / pc::time_units_per_second : 0;
}
extern "C" EMSCRIPTEN_KEEPALIVE double web_page_timer_interrupts() {
  return session ? static_cast<double>(session->pc.machine.timer_interrupts()) : 0;
}
extern "C" EMSCRIPTEN_KEEPALIVE double web_page_bios_ticks() {
  return session ? session->pc.machine.bios().tick_count() : 0;
}
