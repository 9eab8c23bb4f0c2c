/*
 * Holds the one record that timer, row and tick code share.
 */
#include "player/song_state.h"

// Needs song_reset before ticking: a zero tick_countdown would wrap to 65,535.
SongState song;
