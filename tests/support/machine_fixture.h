// A powered-on emulated PC with the program's DOS block loaded, attached
// behind the platform door, so the system's code runs on the real machine.
// The system's global records are reset to their initial values first.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/emulated/machine_door.h"
#include "pc/machine.h"

namespace test {

// Every global record of the system back to its initial value, as at
// program load.
void reset_system_records();
// The scene's part of it: SceneState, the working arrays, the sort's gauge.
void reset_scene_records();

class MachineFixture : public ::testing::Test {
 protected:
  MachineFixture();
  ~MachineFixture() override;

  pc::Machine& machine() { return *machine_; }
  platform::MachineDoor& door() { return *door_; }

 private:
  std::unique_ptr<pc::Machine> machine_;
  std::unique_ptr<platform::MachineDoor> door_;
};

}  // namespace test
