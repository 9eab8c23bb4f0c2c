#include "scene/animation.h"

#include "scene/scene_state.h"
#include "scene/sine_table.h"

namespace {

constexpr int16_t phase_step = 32;  // 16 degrees of sine_table per frame
constexpr int16_t half_turn_entries = 360;
constexpr int16_t full_turn_entries = 720;
constexpr int16_t nearest_distance = 200;
constexpr int16_t band_centre_row = 100;
constexpr int16_t degrees_per_turn = 360;

int16_t turn_back(int16_t angle, int16_t step) {
  angle = static_cast<int16_t>(angle - step);
  if (angle < 0) angle = static_cast<int16_t>(angle + degrees_per_turn);
  return angle;
}

}  // namespace

void advance_animation() {
  // The distance phase stays in the half of the table where the sine is not
  // negative, so the torus bounces at its nearest point.
  scene.distance_phase = static_cast<int16_t>(scene.distance_phase + phase_step);
  if (scene.distance_phase >= half_turn_entries)
    scene.distance_phase = static_cast<int16_t>(scene.distance_phase - half_turn_entries);
  scene.distance = static_cast<int16_t>((sine_entry(scene.distance_phase) >> 1) + nearest_distance);

  scene.angle_a = turn_back(scene.angle_a, 5);
  scene.angle_b = turn_back(scene.angle_b, 3);
  scene.angle_c = turn_back(scene.angle_c, 4);

  // Only half a turn comes off at the end of the table: after the first pass
  // the band phase stays in the half where the sine is not positive.
  scene.band_phase = static_cast<int16_t>(scene.band_phase + phase_step);
  if (scene.band_phase >= full_turn_entries)
    scene.band_phase = static_cast<int16_t>(scene.band_phase - half_turn_entries);
  scene.band_row = static_cast<int16_t>((sine_entry(scene.band_phase) >> 2) + band_centre_row);
}
