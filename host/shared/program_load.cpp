#include "host/shared/program_load.h"

#include <algorithm>

#include "card/gus.h"
#include "driver/memory_layout.h"
#include "module/loader_state.h"
#include "module/module_image.h"
#include "module/sample_table.h"
#include "module/sample_upload.h"
#include "player/song_state.h"
#include "scene/depth_order.h"
#include "scene/scene_state.h"

namespace host {

namespace {
// The image as the program was built, taken before anyone changes it.
const ModuleImage& carried_image() {
  static const ModuleImage carried = module_image;
  return carried;
}
}  // namespace

void reset_scene_records() {
  scene = SceneState{};
  rotated_vertices = {};
  screen_points = {};
  depth_keys = {};
  sort_level = 0;
  sort_level_peak = 0;
}

void reset_program_records() {
  song = SongState{};
  sample_table = SampleTable{};
  gus_port = 0x220;
  module_image.read_pos = 0;
  module_header.fill(0);
  has_31_samples = 0;
  load_status = 0;
  staging_seg = 0;
  dram_next = 0;
  reset_scene_records();
}

void load_program_image(const std::vector<uint8_t>* module) {
  const ModuleImage& carried = carried_image();
  reset_program_records();
  if (!module) {
    // The copy may have been taken after a run in this process (the tests
    // run several): reading starts over from the module's first byte.
    module_image = carried;
    module_image.read_pos = 0;
    return;
  }
  module_image.bytes = {};
  std::copy_n(module->begin(), std::min(module->size(), module_image.bytes.size()), module_image.bytes.begin());
  module_image.image_size = static_cast<uint16_t>(std::min(module->size(), module_image.bytes.size()));
  module_image.read_pos = 0;
}

// The emulated PC's own figures for the program's layout, not what a real
// build lays out (a DOS build takes its figures from its link): 18,648 bytes
// of code and data besides the carried module with its two header words, and
// a 1,024-byte stack. Every capture's memory layout rests on them.
platform::ProgramFigures program_figures() {
  constexpr uint32_t image_bytes_besides_module = 18'648;
  constexpr auto header_bytes = static_cast<uint32_t>(sizeof module_image.read_pos + sizeof module_image.image_size);
  return {image_bytes_besides_module + header_bytes + module_image.image_size, stack_paragraphs};
}

}  // namespace host
