// Turning the model's vertices by the three animation angles about the
// rotation centre.
#pragma once

#include <cstdint>

#include "scene/scene_types.h"

// a, b, c in whole degrees 0..359; count >= 1 vertices from source into the
// same indices of destination. Leaves the sines, cosines and twelve matrix
// products in the scene record.
void rotate_vertices(int16_t a, int16_t b, int16_t c, uint16_t count, const Vertex* source, Vertex* destination);
