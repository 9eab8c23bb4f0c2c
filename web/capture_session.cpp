/*
 * Runs the emulated program to its end inside one call and passes what it produces to JavaScript
 * callbacks. The work of each frame hangs on the keystroke hook, which is reached while the
 * program runs: there the picture goes out, the clock steps and the trace gathered since the last
 * frame is flushed. Audio goes out whenever the machine delivers it.
 */
#include "web/capture_session.h"

#include <emscripten.h>

#include <string>

#include "host/shared/capture_clock.h"
#include "host/shared/frame_pixels.h"
#include "host/shared/port_trace.h"
#include "host/shared/powered_pc.h"
#include "host/shared/run_outcome.h"
#include "host/shared/machine_inspector.h"
#include "host/shared/snapshot_json.h"
#include "web/module_choice.h"

namespace web {
namespace {

// The pointers lead to buffers that run_capture reuses for the next frame, so a listener has to
// copy what it wants to keep before it returns.
EM_JS(void, capture_frame, (double frame, const uint8_t* indices, const uint8_t* palette_rgb),
      { Module.onCaptureFrame(frame, indices, palette_rgb); });
EM_JS(void, capture_audio, (const int16_t* interleaved, size_t frames), { Module.onCaptureAudio(interleaved, frames); });
EM_JS(void, capture_trace, (const char* text, size_t bytes), { Module.onCaptureTrace(text, bytes); });
EM_JS(void, capture_inspect, (const char* text, size_t bytes), { Module.onCaptureInspect(text, bytes); });
EM_JS(void, capture_end_line, (const char* line), { Module.onCaptureEnd(UTF8ToString(line)); });

class HandedAudio : public pc::AudioSink {
 public:
  void on_frames(const int16_t* interleaved, size_t frames) override { capture_audio(interleaved, frames); }
};

// The trace's lines, handed over once a frame.
class HandedTrace : public pc::PortObserver {
 public:
  explicit HandedTrace(const pc::Machine& machine) : machine_(machine) {}
  void on_port_access(pc::PortDirection direction, int width, uint16_t port, uint16_t value) override {
    text_ += host::port_trace_line(machine_.timer_interrupts(), direction, width, port, value);
    text_ += '\n';
  }
  void flush() {
    // Without port lines no call is made, so with tracing off the callback stays silent.
    if (!text_.empty()) capture_trace(text_.data(), text_.size());
    text_.clear();
  }

 private:
  const pc::Machine& machine_;
  std::string text_;
};

// The native run_capture()'s steps, with JavaScript for the files; with
// `inspect`, each frame's snapshot is handed over as --inspect-log writes it.
int run_capture(double seconds, int fps, bool trace_ports, bool inspect) {
  load_chosen_module();
  host::PoweredPc pc;
  pc::Machine& machine = pc.machine;
  HandedAudio audio;
  machine.set_audio_sink(&audio);
  HandedTrace trace(machine);
  if (trace_ports) machine.bus().set_observer(&trace);

  host::MachineInspector inspector(machine);
  host::MachineSnapshot snapshot;
  std::string line;
  if (inspect) inspector.attach(trace_ports ? &trace : nullptr, &audio);

  host::CaptureClock clock(machine, seconds, fps);
  host::IndexedFrame picture;
  pc.door.set_keystroke_hook([&] {
    if (inspect) {
      inspector.take(clock.frame() + 1, snapshot);
      line.clear();
      host::append_snapshot_json(snapshot, true, line);
      line += '\n';
      capture_inspect(line.data(), line.size());
    }
    // The frame just shown is iteration clock.frame() + 1, as in capture mode.
    machine.vga().to_indexed(picture.indices.data(), picture.palette_rgb.data());
    capture_frame(static_cast<double>(clock.frame() + 1), picture.indices.data(), picture.palette_rgb.data());
    // Has to follow the snapshot and the picture, which show the machine before time runs on. The
    // flush comes after it, so port accesses made while stepping go out with this frame.
    clock.step();
    trace.flush();
    if (clock.at_end()) clock.press_end_key();
  });
  const std::string fault = host::run_program();
  // Hands over the lines written after the last frame.
  trace.flush();
  // pc was declared before the trace, audio and inspector and so is destroyed after them;
  // detaching here leaves it no pointers to objects that are gone.
  inspector.detach();
  machine.bus().set_observer(nullptr);
  machine.set_audio_sink(nullptr);
  pc.door.set_keystroke_hook(nullptr);
  const host::RunOutcome outcome = host::outcome_of_run(machine, fault, "");
  if (!outcome.line.empty()) capture_end_line(outcome.line.c_str());
  return outcome.code;
}

}  // namespace
}  // namespace web

extern "C" EMSCRIPTEN_KEEPALIVE int web_capture_run(double seconds, int fps, int trace_ports, int inspect) {
  return web::run_capture(seconds, fps, trace_ports != 0, inspect != 0);
}
