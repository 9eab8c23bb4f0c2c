/*
 * Chains the geometry steps through the global scene record and arrays: projection divides by the
 * distance and reads the vertices that rotation wrote.
 */
#include "scene/frame_steps.h"

#include "scene/animation.h"
#include "scene/depth_order.h"
#include "scene/mesh.h"
#include "scene/projection.h"
#include "scene/rotation.h"
#include "scene/scene_state.h"

void prepare_frame() {
  advance_animation();
  rotate_vertices(scene.angle_a, scene.angle_b, scene.angle_c, vertex_count, object_vertices.data(),
                  rotated_vertices.data());
  build_depth_keys();
  sort_keys(0, face_count - 1);
  project_vertices();
}
