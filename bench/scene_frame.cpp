// One whole frame of the scene's pipeline on the emulated PC: advance,
// rotate, keys, sort, project, present, faces; and each step on its own.
// Beside them the memory floor: the bytes a frame must move (64,000 copied to
// the frame buffer, 64,000 cleared, two 20,480-byte bands), moved as fast as
// the C library moves them, and the frame's cost as a multiple of it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

#include "bench/scene_machine.h"
#include "platform/platform.h"
#include "scene/animation.h"
#include "scene/depth_order.h"
#include "scene/face_pass.h"
#include "scene/frame_buffer.h"
#include "scene/frame_steps.h"
#include "scene/projection.h"
#include "scene/rotation.h"
#include "scene/scene_state.h"

namespace {

using scene_bench::SceneMachine;

void rotate_frame() {
  rotate_vertices(scene.angle_a, scene.angle_b, scene.angle_c, vertex_count, object_vertices.data(),
                  rotated_vertices.data());
}

void BM_SceneFrame(benchmark::State& state) {
  SceneMachine machine;
  for (auto _ : state) {
    prepare_frame();
    present_frame();
    draw_faces();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SceneFrame);

// The geometry of a frame without the pixels.
void BM_SceneGeometry(benchmark::State& state) {
  SceneMachine machine;
  for (auto _ : state) {
    prepare_frame();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SceneGeometry);

void BM_PresentFrame(benchmark::State& state) {
  SceneMachine machine;
  for (auto _ : state) {
    scene.band_row = static_cast<int16_t>(36 + state.iterations() % 128);
    present_frame();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * (2 * frame_bytes + 2 * 20480));
}
BENCHMARK(BM_PresentFrame);

// The sort alone on each frame's fresh keys, as the pipeline meets them: its
// comparisons depend on the data, so its time is mostly mispredicted jumps
// (on one frame's keys sorted again and again it runs about three times faster).
void BM_SortKeysOfEachFrame(benchmark::State& state) {
  SceneMachine machine;
  for (auto _ : state) {
    state.PauseTiming();
    advance_animation();
    rotate_frame();
    build_depth_keys();
    state.ResumeTiming();
    sort_keys(0, face_count - 1);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SortKeysOfEachFrame);

void BM_DrawFaces(benchmark::State& state) {
  SceneMachine machine;
  advance_animation();
  rotate_frame();
  build_depth_keys();
  sort_keys(0, face_count - 1);
  project_vertices();
  for (auto _ : state) {
    draw_faces();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawFaces);

// The memory work alone, on the same buffers as present_frame.
void memory_floor(int16_t band_row) {
  uint8_t* back = back_buffer_bytes();
  std::memcpy(platform::vga_frame_buffer(), back, frame_bytes);
  std::memset(back, 240, frame_bytes);
  const size_t first = static_cast<size_t>(band_row - 35) * 320;
  std::memset(back + first, 119, 20480);
  std::memset(back + frame_bytes - first - 20480, 119, 20480);
}

void frame() {
  advance_animation();
  rotate_frame();
  build_depth_keys();
  sort_keys(0, face_count - 1);
  project_vertices();
  present_frame();
  draw_faces();
}

void BM_MemoryFloor(benchmark::State& state) {
  SceneMachine machine;
  for (auto _ : state) {
    memory_floor(static_cast<int16_t>(36 + state.iterations() % 128));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * (2 * frame_bytes + 2 * 20480));
}
BENCHMARK(BM_MemoryFloor);

// Frames and floors taken in turn, each timed on its own: "ratio" is the
// frame's cost over the floor's, under the same conditions.
void BM_FrameOverMemoryFloor(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  SceneMachine machine;
  Clock::duration frames{}, floors{};
  for (auto _ : state) {
    const auto start = Clock::now();
    frame();
    benchmark::ClobberMemory();
    const auto middle = Clock::now();
    memory_floor(scene.band_row);
    benchmark::ClobberMemory();
    floors += Clock::now() - middle;
    frames += middle - start;
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["frame_ns"] = std::chrono::duration<double, std::nano>(frames).count() / n;
  state.counters["floor_ns"] = std::chrono::duration<double, std::nano>(floors).count() / n;
  state.counters["ratio"] = static_cast<double>(frames.count()) / static_cast<double>(floors.count());
}
BENCHMARK(BM_FrameOverMemoryFloor);

}  // namespace

BENCHMARK_MAIN();
