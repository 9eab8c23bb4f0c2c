// The module the page plays: the one the program carries, or a module file
// the user gave (a file picker, a drop on the page), refused as the native
// host refuses it.
#include "web/module_choice.h"

#include <emscripten.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/shared/module_file.h"
#include "host/shared/program_load.h"
#include "module/module_image.h"

namespace {

std::vector<uint8_t> chosen_module;  // empty: the module the program carries
std::string answer;                  // the text an export hands back

}  // namespace

// A module file for the next start (and the browser build's capture): ""
// when it can play, else the reason it cannot (the native host's refusals);
// a refused file leaves the earlier choice.
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_choose_module(const uint8_t* bytes, int size) {
  std::vector<uint8_t> file(bytes, bytes + std::max(0, size));
  answer = host::module_refusal(file);
  if (answer.empty()) chosen_module = std::move(file);
  return answer.c_str();
}

// The title of what plays: the chosen module's own, else `file_name`; the
// carried module's when none was chosen.
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_module_title(const char* file_name) {
  answer = chosen_module.empty() ? host::module_title(module_image.bytes.data(), module_image.image_size)
                                 : host::module_title(chosen_module.data(), chosen_module.size());
  if (answer.empty() && file_name) answer = file_name;
  return answer.c_str();
}

// Puts the chosen module (or the carried one) in the program's image, its
// records at their initial values, as a fresh load from disk gives them.
void load_chosen_module() { host::load_program_image(chosen_module.empty() ? nullptr : &chosen_module); }
