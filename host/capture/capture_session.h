// Capture mode: the whole machine on one thread with no wall clock. After each
// frame-loop iteration time runs on by exactly 1/fps second; audio, frames and
// the port trace go to files; after the set time a key ends the program.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "host/shared/powered_pc.h"
#include "pc/vga.h"

namespace host {

// What a capture writes, and at what pace.
struct CaptureSettings {
  std::string dir;                        // the folder of frames/, audio.wav and ports.log
  double seconds = 0;                     // emulated time until the key press
  int fps = pc::vga_mode_13h_refresh_hz;  // frame-loop iterations per emulated second (at least 1)
  bool trace_ports = false;               // ports.log
  bool no_frames = false;                 // no frames/
  std::optional<std::string> video;       // one video file of the whole capture, with its audio
  std::optional<std::string> inspect_log; // one JSON line per frame with the machine's snapshot
};

// Returns the process exit code: the program's DOS return code, or non-zero
// (with a message on stderr) when the host failed. With `after`, the machine
// is handed over as the program left it.
int run_capture(const CaptureSettings& settings, std::unique_ptr<PoweredPc>* after = nullptr);

}  // namespace host
