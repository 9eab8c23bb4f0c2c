/*
 * Holds the storage through which the frame steps pass their results.
 */
#include "scene/scene_state.h"

SceneState scene;

std::array<Vertex, vertex_count> rotated_vertices = {};
std::array<ScreenPoint, vertex_count> screen_points = {};
std::array<DepthKey, face_count> depth_keys = {};
