#include "tests/support/machine_fixture.h"

#include "card/gus.h"
#include "module/module_image.h"
#include "module/module_loader.h"
#include "module/sample_table.h"
#include "module/sample_upload.h"
#include "player/song_state.h"
#include "scene/depth_order.h"
#include "scene/scene_state.h"

namespace test {

void reset_scene_records() {
  scene = SceneState{};
  rotated_vertices = {};
  screen_points = {};
  depth_keys = {};
  sort_level = 0;
  sort_level_peak = 0;
}

void reset_system_records() {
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

MachineFixture::MachineFixture()
    : machine_(std::make_unique<pc::Machine>()), door_(std::make_unique<host::MachineDoor>(*machine_)) {
  reset_system_records();
  machine_->dos().load_program();
  door_->attach();
}

MachineFixture::~MachineFixture() { door_->detach(); }

}  // namespace test
