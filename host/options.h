// What the user asked for on the command line.
#pragma once

#include <optional>
#include <string>

#include "host/capture/capture_session.h"
#include "host/window/window_session.h"

namespace host {

// --fps is the pace of either way to run: both settings take it.
struct Options {
  WindowSettings window;
  std::optional<CaptureSettings> capture;  // capture mode (--capture), else the window
  std::optional<std::string> module;       // a module file to play instead of the carried one
};

// Parses argv. Returns the options, or an exit code when the program should
// stop at once (after --help: 0; after a usage error: 2, with a message).
struct ParsedOptions {
  std::optional<Options> options;
  int exit_code = 0;
};
ParsedOptions parse_options(int argc, char** argv);

// A capture's WAV stays under WAV's 4 GiB (a 32-bit size) at the card's
// fastest rate (44,100 frames of 4 bytes a second, with 14 voices).
constexpr double longest_capture_seconds = 24'347;  // (2^32 - 1 - 44) / 176,400

// Reads --seconds: a finite number above 0 and at most longest_capture_seconds,
// the whole text. Empty when it is one (in `seconds`), else why not.
std::string capture_seconds(const std::string& text, double& seconds);

}  // namespace host
