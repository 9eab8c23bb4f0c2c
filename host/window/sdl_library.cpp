/*
 * Opens SDL2 with dlopen and fills the table sdl with its functions, at most once per process.
 * load_sdl() does this on its first call; a failure is kept, so later calls give the same reason
 * without trying again.
 */
#include "host/window/sdl_library.h"

#include <dlfcn.h>

#include <mutex>

namespace host {

SdlFunctions sdl;

namespace {
std::once_flag opening;
bool loaded = false;
std::string load_error;

void open_library() {
  void* handle = nullptr;
  for (const char* name : {"libSDL2-2.0.so.0", "libSDL2.so"})
    if ((handle = dlopen(name, RTLD_NOW | RTLD_LOCAL))) break;
  if (!handle) {
    const char* why = dlerror();
    load_error = std::string("cannot load SDL2 (libSDL2-2.0.so.0): ") + (why ? why : "not found");
    return;
  }
  // Filled locally and copied to sdl only once every name is found, so a library lacking one
  // leaves the shared table null.
  SdlFunctions found;
#define DEMO_SDL_FIND(name)                                                        \
  found.name = reinterpret_cast<decltype(found.name)>(dlsym(handle, #name));       \
  if (!found.name) {                                                               \
    load_error = "cannot load SDL2: it has no " #name;                             \
    return;                                                                        \
  }
  DEMO_SDL_FUNCTIONS(DEMO_SDL_FIND)
#undef DEMO_SDL_FIND
  sdl = found;
  loaded = true;
}
}  // namespace

const SdlFunctions* load_sdl(std::string& error) {
  std::call_once(opening, open_library);
  if (!loaded) error = load_error;
  return loaded ? &sdl : nullptr;
}

void quit_sdl() {
  if (loaded) sdl.SDL_Quit();
}

}  // namespace host
