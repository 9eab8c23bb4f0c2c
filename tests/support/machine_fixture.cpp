#include "tests/support/machine_fixture.h"

#include "card/gus.h"
#include "module/sample_table.h"
#include "player/song_state.h"

namespace test {

void reset_system_records() {
  song = SongState{};
  sample_table = SampleTable{};
  gus_port = 0x220;
}

MachineFixture::MachineFixture()
    : machine_(std::make_unique<pc::Machine>()), door_(std::make_unique<host::MachineDoor>(*machine_)) {
  reset_system_records();
  machine_->dos().load_program();
  door_->attach();
}

MachineFixture::~MachineFixture() { door_->detach(); }

}  // namespace test
