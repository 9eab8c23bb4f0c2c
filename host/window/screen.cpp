#include "host/window/screen.h"

#include <algorithm>
#include <cstdlib>

#include "host/window/sdl_library.h"

namespace host {

namespace {
constexpr int frame_w = 320, frame_h = 200;
constexpr int default_window_w = 960, default_window_h = 720;
}  // namespace

SDL_Rect four_by_three_in(int w, int h) {
  SDL_Rect r{};
  if (w * 3 > h * 4) {
    r.h = h;
    r.w = h * 4 / 3;
  } else {
    r.w = w;
    r.h = w * 3 / 4;
  }
  r.x = (w - r.w) / 2;
  r.y = (h - r.h) / 2;
  return r;
}

namespace {

// Without a display SDL would fall back to its offscreen driver and run
// invisibly. Unless the user names a driver (SDL_VIDEODRIVER), only drivers
// that show a window are tried; Wayland only where a compositor's socket can
// be found, so that its library's complaint does not come before our line.
// False when none is left.
bool choose_display_drivers(std::string& error) {
  if (std::getenv("SDL_VIDEODRIVER")) return true;
  const bool wayland_possible =
      std::getenv("WAYLAND_DISPLAY") || std::getenv("WAYLAND_SOCKET") || std::getenv("XDG_RUNTIME_DIR");
  std::string drivers;
  for (int i = 0; i < sdl.SDL_GetNumVideoDrivers(); ++i) {
    const std::string name = sdl.SDL_GetVideoDriver(i);
    if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
    if (name == "wayland" && !wayland_possible) continue;
    drivers += (drivers.empty() ? "" : ",") + name;
  }
  if (drivers.empty()) {
    error = "SDL has no driver for a real display";
    return false;
  }
  sdl.SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  return true;
}

}  // namespace

bool Screen::open(bool fullscreen) {
  if (!load_sdl(error_) || !choose_display_drivers(error_)) return false;
  if (sdl.SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error_ = sdl.SDL_GetError();
    return false;
  }
  started_ = true;
  window_ = sdl.SDL_CreateWindow("gf1torus", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, default_window_w,
                             default_window_h,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                 (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
  // In step with the display where the driver offers it (no tearing);
  // otherwise the window's own timer paces the picture.
  if (window_) renderer_ = sdl.SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
  if (window_ && !renderer_) renderer_ = sdl.SDL_CreateRenderer(window_, -1, 0);
  if (renderer_) {
    SDL_RendererInfo info{};
    vsync_ = sdl.SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    SDL_DisplayMode mode{};
    const int display = sdl.SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && sdl.SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
      display_hz_ = mode.refresh_rate;
  }
  if (renderer_)
    frame_ = sdl.SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, frame_w, frame_h);
  if (!frame_) {
    error_ = sdl.SDL_GetError();
    return false;
  }
  sdl.SDL_SetTextureScaleMode(frame_, SDL_ScaleModeNearest);
  sdl.SDL_SetWindowMinimumSize(window_, frame_w, frame_h * 6 / 5);
  if (fullscreen) sdl.SDL_ShowCursor(SDL_DISABLE);
  return true;
}

Screen::~Screen() {
  if (!started_) return;
  if (upscaled_) sdl.SDL_DestroyTexture(upscaled_);
  if (frame_) sdl.SDL_DestroyTexture(frame_);
  if (renderer_) sdl.SDL_DestroyRenderer(renderer_);
  if (window_) sdl.SDL_DestroyWindow(window_);
  sdl.SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Screen::ensure_upscaled_target() {
  int out_w = 0, out_h = 0;
  sdl.SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
  const SDL_Rect dest = four_by_three_in(std::max(1, out_w - panel_w_), out_h);
  // The smallest whole multiple that is at least as large as the picture.
  const int k = std::max({1, (dest.w + frame_w - 1) / frame_w, (dest.h + frame_h - 1) / frame_h});
  if (upscaled_ && upscaled_w_ == frame_w * k) return;
  if (upscaled_) sdl.SDL_DestroyTexture(upscaled_);
  upscaled_w_ = frame_w * k;
  upscaled_h_ = frame_h * k;
  upscaled_ = sdl.SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, upscaled_w_, upscaled_h_);
  if (upscaled_) sdl.SDL_SetTextureScaleMode(upscaled_, SDL_ScaleModeLinear);
}

void Screen::show(const uint8_t* rgba, const std::function<void()>& overlay) {
  sdl.SDL_UpdateTexture(frame_, nullptr, rgba, frame_w * 4);
  ensure_upscaled_target();
  int out_w = 0, out_h = 0;
  sdl.SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
  const SDL_Rect dest = four_by_three_in(std::max(1, out_w - panel_w_), out_h);
  if (upscaled_) {
    sdl.SDL_SetRenderTarget(renderer_, upscaled_);
    sdl.SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
    sdl.SDL_SetRenderTarget(renderer_, nullptr);
  }
  sdl.SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  sdl.SDL_RenderClear(renderer_);
  sdl.SDL_RenderCopy(renderer_, upscaled_ ? upscaled_ : frame_, nullptr, &dest);
  if (overlay) overlay();
  sdl.SDL_RenderPresent(renderer_);
}

void Screen::set_title(const std::string& title) { sdl.SDL_SetWindowTitle(window_, title.c_str()); }

void Screen::toggle_fullscreen() {
  const bool full = (sdl.SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  sdl.SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  sdl.SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);  // no pointer over the picture in full screen
  resized();
}

}  // namespace host
