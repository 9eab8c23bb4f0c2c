#include "tests/fuzz/module_input.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "driver/program.h"
#include "host/machine_door.h"
#include "module/module_image.h"
#include "pc/bios.h"
#include "pc/machine.h"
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

constexpr int card_voices_silenced = 20;  // what timer_stop's card_silence stops

}  // namespace

Outcome run_module_input(const uint8_t* data, size_t size) {
  if (size > module_image.bytes.size()) return Outcome::too_large;

  test::reset_system_records();
  carry(data, size);
  auto machine = std::make_unique<pc::Machine>();
  host::MachineDoor door(*machine);
  machine->dos().load_program();
  door.attach();

  // The driver's own start-up: resize, gus_port, card_init, song_reset,
  // load_module and, once loaded, timer_start.
  const bool started = start_up();
  if (module_image.read_pos > module_image.image_size) broken("the loader read past the module's end");
  if (!started) {
    door.detach();
    return Outcome::not_loaded;
  }

  machine->run_interrupts(playback_interrupts);
  if (machine->timer_interrupts() < playback_interrupts) broken("the timer interrupt stopped coming");
  timer_stop();

  if (machine->vector(pc::timer_vector) != pc::bios_timer_handler_far) broken("timer_stop left another vector 08h");
  for (int v = 0; v < card_voices_silenced; ++v)
    if (!machine->gf1().voice(v).stopped()) broken("a voice still plays after timer_stop");
  door.detach();
  return Outcome::played;
}

}  // namespace fuzz
