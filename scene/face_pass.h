// The face pass: the visible faces from the farthest to the nearest, each
// filled over what lies behind it.
#pragma once

// Reads the sorted depth_keys and screen_points; fills every face whose
// projected corners run clockwise (its outer side towards the eye).
void draw_faces();
