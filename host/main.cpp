// demo: the program on an emulated PC, in a window or in capture mode.
#include <cstdio>
#include <optional>

#include "host/capture_session.h"
#include "host/module_file.h"
#include "host/options.h"
#include "host/program_image.h"
#include "host/program_run.h"
#include "host/sdl_library.h"
#include "host/stop_request.h"
#include "host/window_session.h"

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
      std::fprintf(stderr, "demo: %s\n", error.c_str());
      return host::exit_code::host_failure;
    }
  }
  host::load_program_image(module ? &module->bytes : nullptr);
  host::install_stop_request_handlers();
  const int code = options.capture_dir ? host::run_capture(options) : host::run_windowed(options, module ? module->title : "");
  host::quit_sdl();
  return code;
}
