/*
 * Gives each test its own powered-up PC: the records are reset, the DOS block loaded and the door
 * attached, then detached while the machine still exists.
 */
#include "tests/support/machine_fixture.h"

#include "host/shared/program_load.h"

namespace test {

void reset_scene_records() { host::reset_scene_records(); }

void reset_system_records() { host::reset_program_records(); }

MachineFixture::MachineFixture()
    : machine_(std::make_unique<pc::Machine>()), door_(std::make_unique<platform::MachineDoor>(*machine_, host::program_figures)) {
  reset_system_records();
  machine_->dos().load_program();
  door_->attach();
}

MachineFixture::~MachineFixture() { door_->detach(); }

}  // namespace test
