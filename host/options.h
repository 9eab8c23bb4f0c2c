// What the user asked for on the command line.
#pragma once

#include <optional>
#include <string>

namespace host {

struct Options {
  int fps = 70;  // frame-loop pace; 0 = as fast as the host allows (windowed only)
  std::optional<std::string> capture_dir;
  double seconds = 0;
  bool trace_ports = false;
  bool no_frames = false;
  std::optional<std::string> video;
  bool fullscreen = false;
  int volume_percent = 100;  // windowed: the device's share of the card's output (0 with --mute)
  std::optional<std::string> module;  // a module file to play instead of the carried one
  bool inspect = false;                    // windowed: open the inspector's panels at the start
  std::optional<std::string> inspect_log;  // capture: one JSON line per frame with the machine's snapshot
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
