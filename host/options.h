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
  std::optional<std::string> module;  // a module file to play instead of the carried one
};

// Parses argv. Returns the options, or an exit code when the program should
// stop at once (after --help: 0; after a usage error: 2, with a message).
struct ParsedOptions {
  std::optional<Options> options;
  int exit_code = 0;
};
ParsedOptions parse_options(int argc, char** argv);

}  // namespace host
