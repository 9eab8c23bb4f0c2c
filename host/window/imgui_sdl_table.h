// Forced in front of Dear ImGui's SDL backends (imgui_impl_sdl.cpp and
// imgui_impl_sdlrenderer.cpp, built from libimgui-dev's sources): each SDL
// call in them goes through the host's table of SDL functions, so that SDL
// stays a library loaded when a window opens (host/sdl_library.h) and a
// capture starts without it.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

#include "host/window/sdl_library.h"

// These macros must stand after the includes: defined earlier, they would rewrite SDL's own
// declarations. A macro is not expanded again inside its own expansion, so the name after
// host::sdl. remains the table's member. Each needs a member of the same name in the table, and an
// SDL function called by the backends but not listed here would be a direct reference to the
// library.
#define SDL_CaptureMouse(...) host::sdl.SDL_CaptureMouse(__VA_ARGS__)
#define SDL_CreateSystemCursor(...) host::sdl.SDL_CreateSystemCursor(__VA_ARGS__)
#define SDL_FreeCursor(...) host::sdl.SDL_FreeCursor(__VA_ARGS__)
#define SDL_GL_GetDrawableSize(...) host::sdl.SDL_GL_GetDrawableSize(__VA_ARGS__)
#define SDL_GameControllerGetAxis(...) host::sdl.SDL_GameControllerGetAxis(__VA_ARGS__)
#define SDL_GameControllerGetButton(...) host::sdl.SDL_GameControllerGetButton(__VA_ARGS__)
#define SDL_GameControllerOpen(...) host::sdl.SDL_GameControllerOpen(__VA_ARGS__)
// The returned string belongs to the caller, who releases it with SDL_free, also redirected below.
#define SDL_GetClipboardText(...) host::sdl.SDL_GetClipboardText(__VA_ARGS__)
#define SDL_GetCurrentVideoDriver(...) host::sdl.SDL_GetCurrentVideoDriver(__VA_ARGS__)
#define SDL_GetGlobalMouseState(...) host::sdl.SDL_GetGlobalMouseState(__VA_ARGS__)
#define SDL_GetKeyboardFocus(...) host::sdl.SDL_GetKeyboardFocus(__VA_ARGS__)
#define SDL_GetModState(...) host::sdl.SDL_GetModState(__VA_ARGS__)
// The variadic form also takes calls without arguments, such as this one, where __VA_ARGS__ is
// empty.
#define SDL_GetMouseFocus(...) host::sdl.SDL_GetMouseFocus(__VA_ARGS__)
#define SDL_GetMouseState(...) host::sdl.SDL_GetMouseState(__VA_ARGS__)
// Counter values mean nothing without the frequency that follows: their difference divided by it
// gives seconds.
#define SDL_GetPerformanceCounter(...) host::sdl.SDL_GetPerformanceCounter(__VA_ARGS__)
#define SDL_GetPerformanceFrequency(...) host::sdl.SDL_GetPerformanceFrequency(__VA_ARGS__)
#define SDL_GetTicks(...) host::sdl.SDL_GetTicks(__VA_ARGS__)
#define SDL_GetWindowFlags(...) host::sdl.SDL_GetWindowFlags(__VA_ARGS__)
#define SDL_GetWindowPosition(...) host::sdl.SDL_GetWindowPosition(__VA_ARGS__)
#define SDL_GetWindowSize(...) host::sdl.SDL_GetWindowSize(__VA_ARGS__)
#define SDL_SetClipboardText(...) host::sdl.SDL_SetClipboardText(__VA_ARGS__)
#define SDL_SetCursor(...) host::sdl.SDL_SetCursor(__VA_ARGS__)
#define SDL_SetHint(...) host::sdl.SDL_SetHint(__VA_ARGS__)
#define SDL_ShowCursor(...) host::sdl.SDL_ShowCursor(__VA_ARGS__)
#define SDL_WarpMouseInWindow(...) host::sdl.SDL_WarpMouseInWindow(__VA_ARGS__)
#define SDL_CreateTexture(...) host::sdl.SDL_CreateTexture(__VA_ARGS__)
#define SDL_DestroyTexture(...) host::sdl.SDL_DestroyTexture(__VA_ARGS__)
#define SDL_UpdateTexture(...) host::sdl.SDL_UpdateTexture(__VA_ARGS__)
#define SDL_RenderGeometry(...) host::sdl.SDL_RenderGeometry(__VA_ARGS__)
#define SDL_RenderGeometryRaw(...) host::sdl.SDL_RenderGeometryRaw(__VA_ARGS__)
// The renderer's clip, scale and viewport are state shared with the host's own drawing, so the
// getters matter as much as the setters: they let a caller put back what it found.
#define SDL_RenderGetClipRect(...) host::sdl.SDL_RenderGetClipRect(__VA_ARGS__)
#define SDL_RenderGetScale(...) host::sdl.SDL_RenderGetScale(__VA_ARGS__)
#define SDL_RenderGetViewport(...) host::sdl.SDL_RenderGetViewport(__VA_ARGS__)
#define SDL_RenderIsClipEnabled(...) host::sdl.SDL_RenderIsClipEnabled(__VA_ARGS__)
#define SDL_RenderSetClipRect(...) host::sdl.SDL_RenderSetClipRect(__VA_ARGS__)
#define SDL_RenderSetScale(...) host::sdl.SDL_RenderSetScale(__VA_ARGS__)
#define SDL_RenderSetViewport(...) host::sdl.SDL_RenderSetViewport(__VA_ARGS__)
#define SDL_SetTextureBlendMode(...) host::sdl.SDL_SetTextureBlendMode(__VA_ARGS__)
// SDL_Log takes a format and a varying number of arguments, all of which pass through unchanged.
#define SDL_Log(...) host::sdl.SDL_Log(__VA_ARGS__)
// Memory that SDL allocated has to be released by the same loaded library, not by the C library's
// free().
#define SDL_free(...) host::sdl.SDL_free(__VA_ARGS__)
