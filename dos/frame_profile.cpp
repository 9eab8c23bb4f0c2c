// A measuring build (DOS_PROFILE) for QEMU with -icount shift=0, where the
// time stamp counter counts executed instructions: where the instructions of
// a frame go. It starts the program as usual (the music plays), then runs
// the frame loop's steps one by one for `profile_frames` frames, reading the
// counter around each, and writes the averages per frame to the debug
// console (port 0xE9) before it leaves through the program's exit. The timer
// handler's own instructions are counted apart, per call, with its port
// accesses (settling reads among them); what interrupts cost a step beyond
// the handler is the entry and exit, measured on a loop of known length.
// It links counted_port_io.cpp in place of the door's port_io.cpp; the
// shipped program has none of this.
#include <cstring>

#include "dos/frame_profile.h"
#include "dos/program_entry.h"
#include "driver/program.h"
#include "platform/dos/door_watch.h"
#include "platform/platform.h"
#include "scene/animation.h"
#include "scene/depth_order.h"
#include "scene/face_pass.h"
#include "scene/frame_buffer.h"
#include "scene/mesh.h"
#include "scene/projection.h"
#include "scene/rotation.h"
#include "scene/scene_state.h"

namespace dos {

ProfileCounts profile;

namespace {

constexpr uint16_t debug_console_port = 0xE9;
constexpr uint32_t profile_frames = 300;
constexpr uint32_t calibration_loops = 500'000'000;  // two instructions each: 1 s

// The counter's low half: every interval measured here is far shorter than
// 2^32 instructions.
uint32_t now() {
  uint32_t low, high;
  asm volatile("rdtsc" : "=a"(low), "=d"(high));
  return low;
}

void put_text(const char* text) {
  while (*text) platform::out8(debug_console_port, static_cast<uint8_t>(*text++));
}

void put_line(const char* name, uint32_t value) {
  put_text(name);
  put_text("=");
  char digits[12];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0) platform::out8(debug_console_port, static_cast<uint8_t>(digits[--n]));
  put_text("\n");
}

enum Step { animation, rotation, depth_keys, sort, projection, present, copy, clear, faces, keyboard, steps };
const char* const step_names[steps] = {"advance_animation", "rotate_vertices", "build_depth_keys", "sort_keys",
                                       "project_vertices", "present_frame", "copy_64000", "fill_64000",
                                       "draw_faces", "keystroke_check"};
uint32_t step_total[steps];
ProfileCounts one_second;  // the handler over the calibration's second
uint32_t step_interrupts[steps];

// Runs one step and books its instructions, less the handler's own.
template <typename F>
void timed(Step step, F&& f) {
  const uint32_t isr_before = profile.handler_instructions;
  const uint32_t calls_before = profile.handler_calls;
  const uint32_t start = now();
  f();
  const uint32_t end = now();
  step_total[step] += (end - start) - (profile.handler_instructions - isr_before);
  step_interrupts[step] += profile.handler_calls - calls_before;
}

uint32_t handler_start_time;
uint32_t handler_start_accesses;
uint32_t handler_start_settling;

}  // namespace

}  // namespace dos

// The handler's own instructions and port accesses, per call and by kind.
namespace door_watch {

using dos::profile;

void handler_starts() {
  dos::handler_start_accesses = profile.port_accesses;
  dos::handler_start_settling = profile.settling_reads;
  dos::handler_start_time = dos::now();
}

void handler_ended() {
  const uint32_t spent = dos::now() - dos::handler_start_time;
  ++profile.handler_calls;
  profile.handler_instructions += spent;
  const uint32_t made = profile.port_accesses - dos::handler_start_accesses;
  const int kind = made <= 1 ? 0 : 1;  // only the end of interrupt: nothing to do
  ++profile.calls_of_kind[kind];
  profile.instructions_of_kind[kind] += spent;
  profile.accesses_of_kind[kind] += made;
  profile.settling_of_kind[kind] += profile.settling_reads - dos::handler_start_settling;
  if (spent > profile.slowest_call) profile.slowest_call = spent;
}

bool keystroke_check_ends_loop() { return false; }
void terminating(uint8_t) {}

}  // namespace door_watch

namespace dos {

void enter_program() {
  if (!start_up()) platform::dos_terminate(static_cast<uint8_t>(1));

  // The entry and exit around the handler: a loop of known length, less
  // what the handler ran, over the interrupts that came. The handler's
  // figures by kind are those of this one second of music.
  {
    const ProfileCounts fresh;
    profile = fresh;
    const uint32_t isr_before = profile.handler_instructions;
    const uint32_t calls_before = profile.handler_calls;
    const uint32_t start = now();
    uint32_t n = calibration_loops;
    asm volatile("1:\n\tdecl %0\n\tjnz 1b" : "+r"(n) : : "memory");
    const uint32_t spent = now() - start - (profile.handler_instructions - isr_before);
    const uint32_t calls = profile.handler_calls - calls_before;
    put_line("calibration_interrupts", calls);
    one_second = profile;
    put_line("entry_exit_per_interrupt_x100", calls ? (spent - 2u * calibration_loops) * 100 / calls : 0);
  }

  const uint32_t calls_at_start = profile.handler_calls;
  const uint32_t isr_at_start = profile.handler_instructions;
  const uint32_t start = now();
  uint8_t* back = back_buffer_bytes();
  for (uint32_t frame = 0; frame < profile_frames; ++frame) {
    timed(animation, [] { advance_animation(); });
    timed(rotation, [] {
      rotate_vertices(scene.angle_a, scene.angle_b, scene.angle_c, vertex_count, object_vertices.data(),
                      rotated_vertices.data());
    });
    timed(depth_keys, [] { build_depth_keys(); });
    timed(sort, [] { sort_keys(0, face_count - 1); });
    timed(projection, [] { project_vertices(); });
    timed(present, [] { present_frame(); });
    timed(faces, [] { draw_faces(); });
    timed(keyboard, [] { platform::bios_keystroke_waiting(nullptr); });
  }
  const uint32_t total = now() - start;
  const uint32_t calls = profile.handler_calls - calls_at_start;
  const uint32_t isr = profile.handler_instructions - isr_at_start;

  // The copy and the fill alone, as present_frame's parts, on the same
  // buffers (the back buffer is cleared by the next frame anyway).
  for (uint32_t frame = 0; frame < 20; ++frame) {
    timed(copy, [back] { std::memcpy(platform::vga_frame_buffer(), back, frame_bytes); });
    timed(clear, [back] { std::memset(back, background_colour, frame_bytes); });
  }

  put_line("frames", profile_frames);
  for (int s = 0; s < steps; ++s) {
    const uint32_t n = (s == copy || s == clear) ? 20 : profile_frames;
    put_text("step_");
    put_line(step_names[s], step_total[s] / n);
  }
  put_line("frame_total_with_handler", total / profile_frames);
  put_line("handler_calls_per_frame_x100", calls * 100u / profile_frames);
  put_line("handler_per_frame", isr / profile_frames);
  put_line("handler_slowest", profile.slowest_call);
  const char* const kinds[2] = {"idle", "card"};
  put_line("second_handler_calls", one_second.handler_calls);
  put_line("second_handler_instructions", one_second.handler_instructions);
  put_line("second_port_accesses", one_second.port_accesses);
  put_line("second_settling_reads", one_second.settling_reads);
  for (int k = 0; k < 2; ++k) {
    put_text("kind_");
    put_text(kinds[k]);
    put_line("_calls", one_second.calls_of_kind[k]);
    put_text("kind_");
    put_text(kinds[k]);
    put_line("_instructions", one_second.instructions_of_kind[k]);
    put_text("kind_");
    put_text(kinds[k]);
    put_line("_port_accesses", one_second.accesses_of_kind[k]);
    put_text("kind_");
    put_text(kinds[k]);
    put_line("_settling_reads", one_second.settling_of_kind[k]);
  }
  program_exit();
  __builtin_unreachable();
}

}  // namespace dos
