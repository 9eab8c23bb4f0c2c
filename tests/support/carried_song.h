// Tests of the song in data/ (its orders, its notes, its figures) skip
// themselves, with the reason, when the build carries another module.
#pragma once

#include <gtest/gtest.h>

#ifndef CARRIES_THE_SONG
#error "CARRIES_THE_SONG comes from tests/CMakeLists.txt"
#endif

#define SKIP_UNLESS_THE_SONG_IS_CARRIED() \
  if (!CARRIES_THE_SONG) GTEST_SKIP() << "the build carries another module than data/song.mod"
