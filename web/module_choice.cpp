/*
 * Keeps the user's module in static storage between page calls, so a choice made once serves later
 * loads. A new file is tested first and replaces the old one only when there is no refusal.
 */
#include "web/module_choice.h"

#include <emscripten.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/shared/module_file.h"
#include "host/shared/program_load.h"
#include "module/module_image.h"

namespace web {
namespace {

std::vector<uint8_t> chosen_module;  // empty: the module the program carries
// Both exports share it, so a returned pointer holds only until the next call of either.
std::string answer;                  // the text an export hands back

}  // namespace

void load_chosen_module() { host::load_program_image(chosen_module.empty() ? nullptr : &chosen_module); }

}  // namespace web

extern "C" EMSCRIPTEN_KEEPALIVE const char* web_choose_module(const uint8_t* bytes, int size) {
  using web::answer;
  // A negative size counts as 0 and gives an empty file.
  std::vector<uint8_t> file(bytes, bytes + std::max(0, size));
  answer = host::module_refusal(file);
  if (answer.empty()) web::chosen_module = std::move(file);
  return answer.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* web_module_title(const char* file_name) {
  using web::answer;
  using web::chosen_module;
  answer = chosen_module.empty() ? host::module_title(module_image.bytes.data(), module_image.image_size)
                                 : host::module_title(chosen_module.data(), chosen_module.size());
  if (answer.empty() && file_name) answer = file_name;
  return answer.c_str();
}
