// Perspective projection of rotated vertices onto the 320 x 200 screen: the
// eye on the z axis at z = distance, looking towards negative z, with a focal
// length of 64 pixels.
#pragma once

#include "scene/scene_types.h"

void project_vertex(const Vertex& source, ScreenPoint& destination);

// rotated_vertices 0..127 into screen_points 0..127, in order.
void project_vertices();
