// One whole frame of the scene's pipeline on the emulated PC: advance,
// rotate, keys, sort, project, present, faces; and each step on its own.
#include <benchmark/benchmark.h>

#include "bench/scene_machine.h"
#include "scene/animation.h"
#include "scene/depth_order.h"
#include "scene/face_pass.h"
#include "scene/frame_buffer.h"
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
    advance_animation();
    rotate_frame();
    build_depth_keys();
    sort_keys(0, face_count - 1);
    project_vertices();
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
    advance_animation();
    rotate_frame();
    build_depth_keys();
    sort_keys(0, face_count - 1);
    project_vertices();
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

}  // namespace

BENCHMARK_MAIN();
