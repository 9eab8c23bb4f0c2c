// gf1torus: the program on an emulated PC, in a window or in capture mode.
#include <cstdio>
#include <optional>

#include "host/capture/capture_session.h"
#include "host/options.h"
#include "host/shared/module_file.h"
#include "host/shared/program_load.h"
#include "host/shared/run_outcome.h"
#include "host/shared/stop_request.h"
#include "host/window/sdl_library.h"
#include "host/window/window_session.h"

int main(int argc, char** argv) {
  const host::ParsedOptions parsed = host::parse_options(argc, argv);
  if (!parsed.options) return parsed.exit_code;
  const host::Options& options = *parsed.options;
  // The module first: a file refused touches nothing, not even a capture folder.
  std::optional<host::ModuleFile> module;
  if (options.module) {
    std::string error;
    module = host::read_module_file(*options.module, error);
    if (!module) {
      std::fprintf(stderr, "gf1torus: %s\n", error.c_str());
      return host::exit_code::host_failure;
    }
  }
  host::load_program_image(module ? &module->bytes : nullptr);
  host::install_stop_request_handlers();
  const int code = options.capture ? host::run_capture(*options.capture)
                                   : host::run_windowed(options.window, module ? module->title : "");
  host::quit_sdl();
  return code;
}
