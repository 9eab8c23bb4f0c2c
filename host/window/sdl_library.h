// SDL2, loaded when a window or an audio device is first asked for. A capture
// never opens either, so it never loads SDL and the forty-odd libraries behind
// it (X11, Wayland, PulseAudio, D-Bus, ...): linked in, their loading and
// relocation would double a short capture's start-up (about 4 ms on 5 ms).
// The host calls SDL through this table of SDL's own functions.
#pragma once

#include <SDL.h>

#include <string>

namespace host {

#define DEMO_SDL_FUNCTIONS(X)                                                                                    \
  X(SDL_InitSubSystem) X(SDL_QuitSubSystem) X(SDL_Quit) X(SDL_GetError) X(SDL_PollEvent)                         \
  X(SDL_CreateWindow) X(SDL_DestroyWindow) X(SDL_GetWindowFlags) X(SDL_SetWindowMinimumSize)                     \
  X(SDL_SetWindowFullscreen) X(SDL_CreateRenderer) X(SDL_DestroyRenderer) X(SDL_GetRendererOutputSize)           \
  X(SDL_SetRenderTarget) X(SDL_SetRenderDrawColor) X(SDL_RenderClear) X(SDL_RenderCopy) X(SDL_RenderPresent)     \
  X(SDL_CreateTexture) X(SDL_DestroyTexture) X(SDL_SetTextureScaleMode) X(SDL_UpdateTexture)                     \
  X(SDL_OpenAudioDevice) X(SDL_CloseAudioDevice) X(SDL_PauseAudioDevice) X(SDL_SetWindowTitle) X(SDL_free)             \
  X(SDL_PushEvent) X(SDL_SetHint) X(SDL_GetNumVideoDrivers) X(SDL_GetVideoDriver) X(SDL_ShowCursor)                     \
  X(SDL_GetRendererInfo) X(SDL_GetWindowDisplayIndex) X(SDL_GetCurrentDisplayMode) X(SDL_SetWindowSize) X(SDL_SetWindowPosition) \
  X(SDL_GetWindowSize) DEMO_SDL_INSPECTOR_FUNCTIONS(X)

// What Dear ImGui's SDL backends call (host/window/imgui_sdl_table.h sends
// their calls here).
#define DEMO_SDL_INSPECTOR_FUNCTIONS(X)                                                                           \
  X(SDL_CaptureMouse) X(SDL_CreateSystemCursor) X(SDL_FreeCursor) X(SDL_GL_GetDrawableSize)                       \
  X(SDL_GameControllerGetAxis) X(SDL_GameControllerGetButton) X(SDL_GameControllerOpen) X(SDL_GetClipboardText)   \
  X(SDL_GetCurrentVideoDriver) X(SDL_GetGlobalMouseState) X(SDL_GetKeyboardFocus) X(SDL_GetModState)              \
  X(SDL_GetMouseFocus) X(SDL_GetMouseState) X(SDL_GetPerformanceCounter) X(SDL_GetPerformanceFrequency)           \
  X(SDL_GetTicks) X(SDL_GetWindowPosition) X(SDL_SetClipboardText) X(SDL_SetCursor) X(SDL_WarpMouseInWindow)      \
  X(SDL_RenderGeometry) X(SDL_RenderGeometryRaw) X(SDL_RenderGetClipRect) X(SDL_RenderGetScale)                   \
  X(SDL_RenderGetViewport) X(SDL_RenderIsClipEnabled) X(SDL_RenderSetClipRect) X(SDL_RenderSetScale)              \
  X(SDL_RenderSetViewport) X(SDL_SetTextureBlendMode) X(SDL_Log)

struct SdlFunctions {
#define DEMO_SDL_POINTER(name) decltype(&::name) name = nullptr;
  DEMO_SDL_FUNCTIONS(DEMO_SDL_POINTER)
#undef DEMO_SDL_POINTER
};

// Loads the library once (any thread). Null when it cannot be loaded, with the
// reason in `error`.
const SdlFunctions* load_sdl(std::string& error);

// The table of a library already loaded; only valid after load_sdl succeeded.
extern SdlFunctions sdl;

// Ends SDL if it was ever loaded; a capture has nothing to end.
void quit_sdl();

}  // namespace host
