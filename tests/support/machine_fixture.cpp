#include "tests/support/machine_fixture.h"

#include "host/program_image.h"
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

void reset_system_records() { host::reset_program_records(); }

MachineFixture::MachineFixture()
    : machine_(std::make_unique<pc::Machine>()), door_(std::make_unique<host::MachineDoor>(*machine_)) {
  reset_system_records();
  machine_->dos().load_program();
  door_->attach();
}

MachineFixture::~MachineFixture() { door_->detach(); }

}  // namespace test
