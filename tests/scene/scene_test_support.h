// What the scene tests share: the scene's records back to their initial
// values, one frame of the pipeline in the frame loop's order, and a real
// emulated PC whose memory holds the back buffer and the VGA frame buffer.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/platform.h"
#include "scene/animation.h"
#include "scene/depth_order.h"
#include "scene/face_pass.h"
#include "scene/frame_buffer.h"
#include "scene/frame_steps.h"
#include "scene/projection.h"
#include "scene/rotation.h"
#include "scene/scene_state.h"
#include "tests/support/machine_fixture.h"

namespace scene_test {

inline void reset_scene() { test::reset_scene_records(); }

// The steps of the frame loop up to the projection, which need no machine.
inline void compute_frame() { prepare_frame(); }

constexpr uint32_t vga_linear = 0xA0000;
// Where start-up puts it for an image of 3,143 paragraphs: after the prefix,
// the image, the stack and the gap.
constexpr uint16_t back_buffer_after_prefix = 16 + 3143 + 0x41;

class SceneMachineTest : public test::MachineFixture {
 protected:
  SceneMachineTest() {
    reset_scene();
    scene.back_buffer = static_cast<uint16_t>(platform::program_prefix() + back_buffer_after_prefix);
  }

  uint32_t back_linear() const { return static_cast<uint32_t>(scene.back_buffer) << 4; }
  uint8_t* back() { return machine().memory().at(back_linear()); }
  uint8_t* screen() { return machine().memory().at(vga_linear); }
  uint8_t pixel(int x, int y) { return back()[y * screen_width + x]; }

  void draw_frame() {
    compute_frame();
    present_frame();
    draw_faces();
  }

  std::vector<uint8_t> snapshot() {
    const uint8_t* all = machine().memory().at(0);
    return std::vector<uint8_t>(all, all + pc::memory_bytes + pc::high_memory_area_bytes);
  }

  // Bytes outside the back buffer and the VGA frame buffer that differ from
  // the snapshot.
  size_t stray_writes(const std::vector<uint8_t>& before) {
    const std::vector<uint8_t> after = snapshot();
    const uint32_t back_start = back_linear();
    size_t stray = 0;
    for (uint32_t i = 0; i < after.size(); ++i) {
      if (i >= back_start && i < back_start + frame_bytes) continue;
      if (i >= vga_linear && i < vga_linear + frame_bytes) continue;
      if (after[i] != before[i]) ++stray;
    }
    return stray;
  }
};

}  // namespace scene_test
