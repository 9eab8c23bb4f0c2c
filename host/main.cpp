// demo: the program on an emulated PC, in a window or in capture mode.
#include "host/capture_session.h"
#include "host/options.h"
#include "host/sdl_library.h"
#include "host/stop_request.h"
#include "host/window_session.h"

int main(int argc, char** argv) {
  const host::ParsedOptions parsed = host::parse_options(argc, argv);
  if (!parsed.options) return parsed.exit_code;
  const host::Options& options = *parsed.options;
  host::install_stop_request_handlers();
  const int code = options.capture_dir ? host::run_capture(options) : host::run_windowed(options);
  host::quit_sdl();
  return code;
}
