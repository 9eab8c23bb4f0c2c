// Windowed mode: the program's foreground on the main thread, the machine's
// time on the audio thread (driven by the device's demand for samples), the
// VGA screen in an SDL window at 4:3.
#pragma once

#include "host/options.h"

namespace host {

int run_windowed(const Options& options);

}  // namespace host
