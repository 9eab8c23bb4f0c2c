// The per-frame step of the animation: eye distance, the three angles and the
// band row.
#pragma once

// Called once at the top of every frame, before anything reads the values.
void advance_animation();
