// SDL2, loaded when the program first asks for it. A capture never opens a
// window, so it never loads SDL and the forty-odd libraries behind it (X11,
// Wayland, PulseAudio, D-Bus, ...), whose loading and relocation would be
// most of a short capture's start-up. The program calls SDL as usual: the
// functions it uses are defined here, with SDL's own declarations, and each
// forwards to the library's function of the same name.
#include <SDL.h>
#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <string>

namespace {

struct Library {
  std::once_flag opening;
  std::atomic<bool> opened{false};
  void* handle = nullptr;
  std::string error;
};

Library library;

Library& sdl() {
  std::call_once(library.opening, [] {
    for (const char* name : {"libSDL2-2.0.so.0", "libSDL2.so"}) {
      library.handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
      if (library.handle) break;
    }
    if (!library.handle) {
      const char* why = dlerror();
      library.error = std::string("cannot load SDL2 (libSDL2-2.0.so.0): ") + (why ? why : "not found");
    }
    library.opened = true;
  });
  return library;
}

// Without opening it: a program that never used SDL has nothing to end.
bool loaded_already() { return library.opened && library.handle != nullptr; }

// The library's function `name`, or null when SDL cannot be loaded.
template <typename Function>
Function* find(const char* name) {
  void* handle = sdl().handle;
  return handle ? reinterpret_cast<Function*>(dlsym(handle, name)) : nullptr;
}

}  // namespace

// Each forwarder looks its function up once. Without the library, the calls
// that start SDL fail as SDL reports failure, with the reason in
// SDL_GetError(); the others do nothing (they are never reached then).
#define DEMO_SDL_FUNCTION(name) static auto* const function = find<decltype(::name)>(#name)

extern "C" {

int SDLCALL SDL_InitSubSystem(Uint32 flags) {
  DEMO_SDL_FUNCTION(SDL_InitSubSystem);
  return function ? function(flags) : -1;
}

void SDLCALL SDL_QuitSubSystem(Uint32 flags) {
  if (!loaded_already()) return;
  DEMO_SDL_FUNCTION(SDL_QuitSubSystem);
  if (function) function(flags);
}

// Ends SDL if it was ever started; a capture leaves it unloaded.
void SDLCALL SDL_Quit(void) {
  if (!loaded_already()) return;
  DEMO_SDL_FUNCTION(SDL_Quit);
  if (function) function();
}

const char* SDLCALL SDL_GetError(void) {
  DEMO_SDL_FUNCTION(SDL_GetError);
  return function ? function() : sdl().error.c_str();
}

SDL_Window* SDLCALL SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
  DEMO_SDL_FUNCTION(SDL_CreateWindow);
  return function ? function(title, x, y, w, h, flags) : nullptr;
}

void SDLCALL SDL_DestroyWindow(SDL_Window* window) {
  DEMO_SDL_FUNCTION(SDL_DestroyWindow);
  if (function) function(window);
}

Uint32 SDLCALL SDL_GetWindowFlags(SDL_Window* window) {
  DEMO_SDL_FUNCTION(SDL_GetWindowFlags);
  return function ? function(window) : 0;
}

void SDLCALL SDL_SetWindowMinimumSize(SDL_Window* window, int min_w, int min_h) {
  DEMO_SDL_FUNCTION(SDL_SetWindowMinimumSize);
  if (function) function(window, min_w, min_h);
}

int SDLCALL SDL_SetWindowFullscreen(SDL_Window* window, Uint32 flags) {
  DEMO_SDL_FUNCTION(SDL_SetWindowFullscreen);
  return function ? function(window, flags) : -1;
}

SDL_Renderer* SDLCALL SDL_CreateRenderer(SDL_Window* window, int index, Uint32 flags) {
  DEMO_SDL_FUNCTION(SDL_CreateRenderer);
  return function ? function(window, index, flags) : nullptr;
}

void SDLCALL SDL_DestroyRenderer(SDL_Renderer* renderer) {
  DEMO_SDL_FUNCTION(SDL_DestroyRenderer);
  if (function) function(renderer);
}

int SDLCALL SDL_GetRendererOutputSize(SDL_Renderer* renderer, int* w, int* h) {
  DEMO_SDL_FUNCTION(SDL_GetRendererOutputSize);
  return function ? function(renderer, w, h) : -1;
}

int SDLCALL SDL_SetRenderTarget(SDL_Renderer* renderer, SDL_Texture* texture) {
  DEMO_SDL_FUNCTION(SDL_SetRenderTarget);
  return function ? function(renderer, texture) : -1;
}

int SDLCALL SDL_SetRenderDrawColor(SDL_Renderer* renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
  DEMO_SDL_FUNCTION(SDL_SetRenderDrawColor);
  return function ? function(renderer, r, g, b, a) : -1;
}

int SDLCALL SDL_RenderClear(SDL_Renderer* renderer) {
  DEMO_SDL_FUNCTION(SDL_RenderClear);
  return function ? function(renderer) : -1;
}

int SDLCALL SDL_RenderCopy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* srcrect,
                           const SDL_Rect* dstrect) {
  DEMO_SDL_FUNCTION(SDL_RenderCopy);
  return function ? function(renderer, texture, srcrect, dstrect) : -1;
}

void SDLCALL SDL_RenderPresent(SDL_Renderer* renderer) {
  DEMO_SDL_FUNCTION(SDL_RenderPresent);
  if (function) function(renderer);
}

SDL_Texture* SDLCALL SDL_CreateTexture(SDL_Renderer* renderer, Uint32 format, int access, int w, int h) {
  DEMO_SDL_FUNCTION(SDL_CreateTexture);
  return function ? function(renderer, format, access, w, h) : nullptr;
}

void SDLCALL SDL_DestroyTexture(SDL_Texture* texture) {
  DEMO_SDL_FUNCTION(SDL_DestroyTexture);
  if (function) function(texture);
}

int SDLCALL SDL_SetTextureScaleMode(SDL_Texture* texture, SDL_ScaleMode scaleMode) {
  DEMO_SDL_FUNCTION(SDL_SetTextureScaleMode);
  return function ? function(texture, scaleMode) : -1;
}

int SDLCALL SDL_UpdateTexture(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch) {
  DEMO_SDL_FUNCTION(SDL_UpdateTexture);
  return function ? function(texture, rect, pixels, pitch) : -1;
}

int SDLCALL SDL_PollEvent(SDL_Event* event) {
  DEMO_SDL_FUNCTION(SDL_PollEvent);
  return function ? function(event) : 0;
}

SDL_AudioDeviceID SDLCALL SDL_OpenAudioDevice(const char* device, int iscapture, const SDL_AudioSpec* desired,
                                              SDL_AudioSpec* obtained, int allowed_changes) {
  DEMO_SDL_FUNCTION(SDL_OpenAudioDevice);
  return function ? function(device, iscapture, desired, obtained, allowed_changes) : 0;
}

void SDLCALL SDL_CloseAudioDevice(SDL_AudioDeviceID dev) {
  DEMO_SDL_FUNCTION(SDL_CloseAudioDevice);
  if (function) function(dev);
}

void SDLCALL SDL_PauseAudioDevice(SDL_AudioDeviceID dev, int pause_on) {
  DEMO_SDL_FUNCTION(SDL_PauseAudioDevice);
  if (function) function(dev, pause_on);
}

SDL_AudioStream* SDLCALL SDL_NewAudioStream(const SDL_AudioFormat src_format, const Uint8 src_channels,
                                            const int src_rate, const SDL_AudioFormat dst_format,
                                            const Uint8 dst_channels, const int dst_rate) {
  DEMO_SDL_FUNCTION(SDL_NewAudioStream);
  return function ? function(src_format, src_channels, src_rate, dst_format, dst_channels, dst_rate) : nullptr;
}

void SDLCALL SDL_FreeAudioStream(SDL_AudioStream* stream) {
  DEMO_SDL_FUNCTION(SDL_FreeAudioStream);
  if (function) function(stream);
}

int SDLCALL SDL_AudioStreamPut(SDL_AudioStream* stream, const void* buf, int len) {
  DEMO_SDL_FUNCTION(SDL_AudioStreamPut);
  return function ? function(stream, buf, len) : -1;
}

int SDLCALL SDL_AudioStreamGet(SDL_AudioStream* stream, void* buf, int len) {
  DEMO_SDL_FUNCTION(SDL_AudioStreamGet);
  return function ? function(stream, buf, len) : -1;
}

int SDLCALL SDL_AudioStreamAvailable(SDL_AudioStream* stream) {
  DEMO_SDL_FUNCTION(SDL_AudioStreamAvailable);
  return function ? function(stream) : 0;
}

}  // extern "C"
