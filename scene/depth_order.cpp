#include "scene/depth_order.h"

#include "scene/scene_state.h"

uint16_t sort_level = 0;
uint16_t sort_level_peak = 0;

void build_depth_keys() {
  for (uint16_t f = 0; f < face_count; ++f) {
    const Face& face = faces[f];
    const int32_t sum = rotated_vertices[face.first].z + rotated_vertices[face.second].z +
                        rotated_vertices[face.third].z;
    depth_keys[f] = {static_cast<int16_t>(sum), f};
  }
}

void sort_keys(int16_t lo, int16_t hi) {
  if (lo < 0 || hi >= static_cast<int16_t>(face_count) || lo >= hi) return;
  ++sort_level;
  if (sort_level > sort_level_peak) sort_level_peak = sort_level;

  SceneState& s = scene;
  s.sort_i = lo;
  s.sort_j = hi;
  s.sort_pivot = depth_keys[static_cast<int16_t>(lo + hi) >> 1].depth;
  // Both scans stop on keys equal to the pivot, and those are exchanged too;
  // the exchanged keys bound the next scans, so neither leaves lo..hi.
  do {
    while (depth_keys[s.sort_i].depth < s.sort_pivot) ++s.sort_i;
    while (s.sort_pivot < depth_keys[s.sort_j].depth) --s.sort_j;
    if (s.sort_i <= s.sort_j) {
      const DepthKey kept = depth_keys[s.sort_i];
      depth_keys[s.sort_i] = depth_keys[s.sort_j];
      depth_keys[s.sort_j] = kept;
      ++s.sort_i;
      --s.sort_j;
    }
  } while (s.sort_i <= s.sort_j);

  // The scan fields are shared by all levels: the lower half's sort would
  // overwrite sort_i, which the upper half still needs.
  if (lo < s.sort_j) {
    const int16_t kept_i = s.sort_i;
    sort_keys(lo, s.sort_j);
    s.sort_i = kept_i;
  }
  if (s.sort_i < hi) sort_keys(s.sort_i, hi);

  --sort_level;
}
