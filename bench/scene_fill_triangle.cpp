// fill_triangle alone on the emulated PC's back buffer, for a triangle the
// size of one of the torus's faces and for a large one across the screen.
#include <benchmark/benchmark.h>

#include "bench/scene_machine.h"
#include "scene/rasterizer.h"
#include "scene/scene_state.h"

namespace {

using scene_bench::SceneMachine;

void fill(benchmark::State& state, TrianglePoint a, TrianglePoint b, TrianglePoint c) {
  SceneMachine machine;
  scene.fill_colour = 20;
  for (auto _ : state) {
    scene.tri_points = {a, b, c};
    fill_triangle();
    benchmark::ClobberMemory();
  }
}

// Corners as (y, x).
void BM_FillTriangleFaceSized(benchmark::State& state) { fill(state, {80, 140}, {86, 162}, {101, 150}); }
BENCHMARK(BM_FillTriangleFaceSized);

void BM_FillTriangleLarge(benchmark::State& state) { fill(state, {-20, 10}, {100, 330}, {220, 60}); }
BENCHMARK(BM_FillTriangleLarge);

}  // namespace

BENCHMARK_MAIN();
