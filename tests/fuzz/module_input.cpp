#include "tests/fuzz/module_input.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "driver/program.h"
#include "host/shared/program_load.h"
#include "platform/emulated/machine_door.h"
#include "module/module_image.h"
#include "pc/bios.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "player/song_state.h"
#include "player/timer_service.h"
#include "tests/support/machine_fixture.h"

namespace fuzz {

namespace {

[[noreturn]] void broken(const char* what) {
  std::fprintf(stderr, "module input: %s\n", what);
  std::abort();
}

// The input becomes the carried module, byte for byte; the rest of the
// image is cleared so that nothing of an earlier input lingers.
void carry(const uint8_t* data, size_t size) {
  module_image.bytes.fill(0);
  if (size != 0) std::memcpy(module_image.bytes.data(), data, size);
  module_image.image_size = static_cast<uint16_t>(size);
  module_image.read_pos = 0;
}

// The sanitizers see the emulated memory as one array; these checks see the
// DOS blocks inside it. While the timer interrupt plays, the only memory the
// program reaches is a row of cells in its pattern block.
class PlaybackDoor : public platform::MachineDoor {
 public:
  using MachineDoor::MachineDoor;
  void watch_rows(uint32_t first, uint32_t bytes, uint32_t row_bytes) {
    first_ = first;
    end_ = first + bytes;
    row_bytes_ = row_bytes;
    watching_ = true;
  }
  void stop_watching() { watching_ = false; }
  uint8_t* linear_pointer(uint32_t linear) override {
    if (watching_ && (linear < first_ || linear + row_bytes_ > end_)) broken("a row read outside the pattern block");
    return MachineDoor::linear_pointer(linear);
  }

 private:
  bool watching_ = false;
  uint32_t first_ = 0, end_ = 0, row_bytes_ = 0;
};

// Every block's header still in place, the chain ending at 640 KiB: no write
// ran past the end of a block.
void check_memory_chain(const pc::Dos& dos) {
  uint32_t end = 0;
  bool intact = true;
  dos.for_each_block([&](uint16_t mcb, uint8_t type, uint16_t, uint16_t size) {
    if (type != 'M' && type != 'Z') intact = false;
    end = static_cast<uint32_t>(mcb) + 1 + size;
  });
  if (!intact || end != pc::conventional_end_paragraph) broken("a DOS memory block's header was overwritten");
}

uint32_t block_bytes(const pc::Memory& memory, uint16_t block) {
  return static_cast<uint32_t>(memory.read16((static_cast<uint32_t>(block - 1) << 4) + 3)) << 4;
}

constexpr int card_voices_silenced = 20;  // what timer_stop's card_silence stops

}  // namespace

Outcome run_module_input(const uint8_t* data, size_t size) {
  if (size > module_image.bytes.size()) return Outcome::too_large;

  test::reset_system_records();
  carry(data, size);
  auto machine = std::make_unique<pc::Machine>();
  PlaybackDoor door(*machine, host::program_figures);
  machine->dos().load_program();
  door.attach();

  // The driver's own start-up: resize, gus_port, card_init, song_reset,
  // load_module and, once loaded, timer_start.
  const bool started = start_up();
  if (module_image.read_pos > module_image.image_size) broken("the loader read past the module's end");
  check_memory_chain(machine->dos());
  if (!started) {
    door.detach();
    return Outcome::not_loaded;
  }

  door.watch_rows(static_cast<uint32_t>(song.pattern_seg) << 4, block_bytes(machine->memory(), song.pattern_seg),
                  song.channel_count * 4u);
  machine->run_interrupts(playback_interrupts);
  door.stop_watching();
  if (machine->timer_interrupts() < playback_interrupts) broken("the timer interrupt stopped coming");
  timer_stop();

  if (machine->vector(pc::timer_vector) != pc::bios_timer_handler_far) broken("timer_stop left another vector 08h");
  for (int v = 0; v < card_voices_silenced; ++v)
    if (!machine->gf1().voice(v).stopped()) broken("a voice still plays after timer_stop");
  door.detach();
  return Outcome::played;
}

}  // namespace fuzz
