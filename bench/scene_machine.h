// An emulated PC for the scene benchmarks: the program's block loaded, the
// door attached and the back buffer where start-up puts it. The machine lives
// on the heap, since it is too large for a benchmark's stack.
#pragma once

#include <memory>

#include "platform/emulated/machine_door.h"
#include "host/shared/program_load.h"
#include "pc/machine.h"
#include "platform/platform.h"
#include "scene/scene_state.h"

namespace scene_bench {

class SceneMachine {
 public:
  SceneMachine() : machine_(std::make_unique<pc::Machine>()), door_(std::make_unique<platform::MachineDoor>(*machine_, host::program_figures)) {
    machine_->dos().load_program();
    door_->attach();
    scene = SceneState{};
    scene.back_buffer = static_cast<uint16_t>(platform::program_prefix() + 16 + 3143 + 0x41);
  }
  ~SceneMachine() { door_->detach(); }

 private:
  std::unique_ptr<pc::Machine> machine_;
  std::unique_ptr<platform::MachineDoor> door_;
};

}  // namespace scene_bench
