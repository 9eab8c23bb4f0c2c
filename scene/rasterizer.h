// Flat triangle filling into the back buffer, integers only: two edges walked
// row by row with a whole step and a remainder gathered in an error term.
#pragma once

// Fills scene.tri_points (y, x each) with scene.fill_colour, clipped to the
// screen. Leaves tri_points sorted by y and second_half at 0.
void fill_triangle();
