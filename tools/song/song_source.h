// The song's main file (song.txt) and the assembly of the whole module from
// it, the pattern files and the sample recipes:
//   title   "..."
//   restart 0
//   samples samples.txt
//   pattern 0 intro.txt
//   order   0 1 2 ...
#pragma once

#include "tools/song/module_data.h"

#include <string>
#include <string_view>
#include <vector>

namespace song {

struct SongSource {
    std::string title;
    int restart_pos = 0;
    std::string samples_file;
    std::vector<std::string> pattern_files;  // index = pattern number
    std::vector<uint8_t> orders;
};

// Throws SourceError.
SongSource parse_song_source(std::string_view text, const std::string& where);

// Reads song.txt and everything it names from the folder, synthesises the
// samples and checks the song as a whole. Throws std::runtime_error.
Module build_module(const std::string& folder);

// Checks what no single line shows: samples that the cells name exist,
// notes have a sample to play, timed effects fall inside their row at the
// speed then in force, jumps stay inside the song. Throws std::runtime_error.
void check_song(const Module& module);

}  // namespace song
