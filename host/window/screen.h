// The VGA frame in a window: 320 x 200 scaled to 4:3 (a pixel 1.2 times as
// tall as wide). Whole-pixel nearest-neighbour upscale first, then a linear
// scale to the window, which keeps pixels sharp without uneven rows.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <string>

namespace host {

class Screen {
 public:
  // Opens the window; false (with error()) when there is no display.
  bool open(bool fullscreen);
  ~Screen();
  const std::string& error() const { return error_; }
  void set_title(const std::string& title);
  // 320 x 200 RGBA bytes (host/shared/frame_pixels.h); `overlay` draws over
  // the picture before it is presented (the inspector).
  void show(const uint8_t* rgba, const std::function<void()>& overlay = {});
  // Keeps the rightmost `pixels` of the window for panels: the picture goes
  // in what is left (0: the whole window).
  void set_panel_width(int pixels) {
    panel_w_ = pixels;
    resized();
  }
  SDL_Window* window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }
  // show() waits for the display's refresh (vsync), which comes display_hz()
  // times a second (60 where the display does not say).
  bool vsync() const { return vsync_; }
  int display_hz() const { return display_hz_; }
  void toggle_fullscreen();
  void resized() { upscaled_w_ = 0; }

 private:
  void ensure_upscaled_target();
  bool started_ = false;  // SDL loaded and its video started
  bool vsync_ = false;
  int display_hz_ = 60;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* frame_ = nullptr;
  SDL_Texture* upscaled_ = nullptr;
  int upscaled_w_ = 0, upscaled_h_ = 0;
  int panel_w_ = 0;
  std::string error_;
};

// The largest 4:3 rectangle centred in a w x h window.
SDL_Rect four_by_three_in(int w, int h);

}  // namespace host
