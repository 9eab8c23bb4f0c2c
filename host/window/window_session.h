// Windowed mode: the program's foreground on the main thread, the machine's
// time on the audio thread (driven by the device's demand for samples), the
// VGA screen in an SDL window at 4:3. A module file dropped on the window
// ends the program through its own exit path and plays on a freshly
// powered-on PC.
#pragma once

#include <functional>
#include <string>

#include "pc/machine.h"
#include "pc/vga.h"

namespace host {

// How the window runs: the foreground's pace, the screen, the sound's share.
struct WindowSettings {
  int fps = pc::vga_mode_13h_refresh_hz;  // frame-loop pace; 0 = as fast as the host allows
  bool fullscreen = false;
  int volume_percent = 100;  // the device's share of the card's output (0 when muted)
  bool inspect = false;      // the inspector's panels open at the start (F2 toggles them)
};

// The window's title: the program and what plays.
std::string window_title(const std::string& playing);

// `playing` names the module in the image (empty: the carried one). With
// `on_power_on`, each machine is shown to it before the program starts on it.
int run_windowed(const WindowSettings& settings, const std::string& playing,
                 const std::function<void(pc::Machine&)>& on_power_on = {});

}  // namespace host
