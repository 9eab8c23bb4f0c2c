// A frame's geometry, in the frame loop's order: the animation moves on, the
// vertices are rotated, the depth keys built and sorted, the vertices
// projected. Presenting and drawing the faces follow in the frame loop.
#pragma once

void prepare_frame();
