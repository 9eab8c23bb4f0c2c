#include "driver/program.h"

#include <cstring>

#include "card/card_control.h"
#include "card/gus.h"
#include "card/gus_registers.h"
#include "driver/memory_layout.h"
#include "module/module_loader.h"
#include "platform/platform.h"
#include "player/timer_service.h"
#include "scene/face_pass.h"
#include "scene/frame_buffer.h"
#include "scene/frame_steps.h"
#include "scene/scene_state.h"

namespace {
constexpr uint8_t video_mode_13h = 0x13;
}  // namespace

bool start_up() {
  const MemoryLayout layout = memory_layout(platform::program_prefix());
  platform::dos_resize(layout.prefix, layout.block_paragraphs);
  gus_port = gus::base_port;
  card_init();
  song_reset();
  // Without its patterns the player would read whatever lies at paragraph 0;
  // such a program leaves before it starts the timer.
  if (!load_module()) return false;
  timer_start();
  scene.back_buffer = layout.back_buffer;
  // The first present shows the back buffer before anything was drawn: make
  // that a black screen like the one the mode set leaves, on any machine.
  std::memset(platform::paragraph_pointer(layout.back_buffer), 0, back_buffer_paragraphs * 16u);
  platform::bios_set_video_mode(video_mode_13h);
  return true;
}

void frame_loop() {
  for (;;) {
    prepare_frame();
    present_frame();
    draw_faces();
    // The key is only looked at, so it stays in the buffer after the exit.
    if (platform::bios_keystroke_waiting(nullptr)) return;
  }
}

void program_exit() {
  timer_stop();
  platform::dos_terminate(0);
}

void program_main() {
  if (!start_up()) {
    platform::dos_terminate(static_cast<uint8_t>(load_status));
    return;
  }
  frame_loop();
  program_exit();
}
