// song_builder SCORE_FOLDER OUTPUT.mod
// Builds the carried module from its score and sample recipes.
#include "tools/song/mod_writer.h"
#include "tools/song/song_source.h"

#include <cstdio>
#include <exception>
#include <fstream>

// Returns 0 on success, 1 when building or writing fails and 2 for a wrong argument count.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: song_builder SCORE_FOLDER OUTPUT.mod\n");
        return 2;
    }
    try {
        // The whole module is built before the output is opened, so a source error leaves an
        // existing file untouched.
        const std::vector<uint8_t> bytes = song::write_module(song::build_module(argv[1]));
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the last bytes, so the test below catches late write errors too.
        out.close();
        if (!out) {
            std::fprintf(stderr, "song_builder: cannot write %s\n", argv[2]);
            return 1;
        }
        std::printf("%s: %zu bytes\n", argv[2], bytes.size());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "song_builder: %s\n", e.what());
        return 1;
    }
    return 0;
}
