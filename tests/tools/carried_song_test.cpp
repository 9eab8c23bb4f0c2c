// The committed data/song.mod is exactly what the builder makes from
// data/song/, and it has the figures that the loader relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> read_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::string committed_module = std::string(DEMO_SOURCE_DIR) + "/data/song.mod";

// Module words are big-endian: the bytes 0D F9 give 13 * 256 + 249 = 3577.
unsigned be16(const std::vector<uint8_t>& d, size_t at)
{
    return d[at] * 256u + d[at + 1];
}

TEST(CarriedSong, CommittedModuleIsWhatTheBuilderMakes)
{
    const std::string built = ::testing::TempDir() + "song_rebuilt.mod";
    // Without this, a builder that wrote nothing yet reported success could pass on a file left by
    // an earlier run.
    std::remove(built.c_str());
    const std::string command = std::string("\"") + SONG_BUILDER + "\" \"" + DEMO_SOURCE_DIR +
                                "/data/song\" \"" + built + "\" > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    const std::vector<uint8_t> fresh = read_bytes(built);
    const std::vector<uint8_t> committed = read_bytes(committed_module);
    // Equal sizes must be established first, since the loop indexes both files by the length of
    // one.
    ASSERT_EQ(fresh.size(), committed.size());
    for (size_t i = 0; i < fresh.size(); ++i) {
        ASSERT_EQ(fresh[i], committed[i])
            << "byte " << i << " differs: rebuild with song_builder data/song data/song.mod";
    }
}

TEST(CarriedSong, BuilderFailsOnAMissingFolder)
{
    // The output goes to /dev/null, so only the exit status is judged.
    const std::string command = std::string("\"") + SONG_BUILDER +
                                "\" /nonexistent/score /dev/null 2> /dev/null";
    EXPECT_NE(std::system(command.c_str()), 0);
}

TEST(CarriedSong, HeaderHasTheFixedDimensions)
{
    const std::vector<uint8_t> d = read_bytes(committed_module);
    // 1084 bytes of header, 15 patterns of 1024 and 15180 bytes of samples. A wrong size stops the
    // test here, before the fixed offsets below are read.
    ASSERT_EQ(d.size(), 31624u);
    EXPECT_EQ(std::string(d.begin() + 1080, d.begin() + 1084), "M.K.");
    EXPECT_EQ(d[950], 16);  // song length
    EXPECT_EQ(d[951], 0);   // restart position
    // The order table has 128 entries, of which the first 16 are played. Patterns count from 0, so
    // a highest entry of 14 means 15 patterns.
    uint8_t highest = 0;
    for (size_t i = 0; i < 128; ++i) {
        highest = std::max(highest, d[952 + i]);
        if (i >= 16) {
            EXPECT_EQ(d[952 + i], 0) << "order entry " << i;
        }
    }
    EXPECT_EQ(highest, 14);

    struct Expected {
        unsigned words, loop_start, loop_length;
    };
    // All in words of two bytes: 3577 words are 7154 bytes. The second sample's loop ends exactly
    // at its end, 508 + 52 = 560; a loop length of 1 stands for no loop.
    const Expected samples[5] = {{3577, 0, 1}, {560, 508, 52}, {1884, 0, 1}, {965, 0, 1}, {604, 0, 1}};
    for (size_t s = 0; s < 31; ++s) {
        // Sample headers are 30 bytes each, after the 20-byte title: the second starts at 50 and
        // its length word is at 72.
        const size_t h = 20 + s * 30;
        SCOPED_TRACE("sample " + std::to_string(s + 1));
        EXPECT_LE(d[h + 24], 15);  // finetune
        EXPECT_LE(d[h + 25], 64);  // volume
        if (s < 5) {
            EXPECT_EQ(be16(d, h + 22), samples[s].words);
            EXPECT_EQ(be16(d, h + 26), samples[s].loop_start);
            EXPECT_EQ(be16(d, h + 28), samples[s].loop_length);
        } else {
            // An unused slot has no data and volume 0, but still the one-word loop length.
            EXPECT_EQ(be16(d, h + 22), 0u);
            EXPECT_EQ(be16(d, h + 26), 0u);
            EXPECT_EQ(be16(d, h + 28), 1u);
            EXPECT_EQ(d[h + 25], 0);
        }
    }
}

TEST(CarriedSong, OneShotSamplesEndAtZeroAndTheLoopIsSeamless)
{
    const std::vector<uint8_t> d = read_bytes(committed_module);
    ASSERT_EQ(d.size(), 31624u);
    // In bytes, twice the word counts of the header test.
    const size_t lengths[5] = {7154, 1120, 3768, 1930, 1208};
    // Sample data follows the 15 patterns, at byte 16444, in slot order without gaps.
    size_t at = 1084 + 15 * 1024;
    for (size_t s = 0; s < 5; ++s) {
        const auto* sample = reinterpret_cast<const int8_t*>(d.data() + at);
        if (s == 1) {
            // The 104-byte loop from byte 1016 repeats 52-byte cycles, and
            // its end runs smoothly back into its start.
            for (size_t i = 1016; i + 52 < 1120; ++i) {
                // The last pair compared is 1067 with 1119, the loop's final byte.
                EXPECT_EQ(sample[i], sample[i + 52]) << "loop byte " << i;
            }
            // The jump from the loop's last byte back to its first may be no larger than the
            // biggest step between neighbours inside it, so the seam does not stand out as a
            // click.
            int largest_step = 0;
            for (size_t i = 1016; i + 1 < 1120; ++i) {
                largest_step = std::max(largest_step, std::abs(sample[i + 1] - sample[i]));
            }
            EXPECT_LE(std::abs(sample[1016] - sample[1119]), largest_step);
        } else {
            EXPECT_EQ(sample[lengths[s] - 1], 0) << "sample " << s + 1;
            // The last 8 bytes must already lie within 4 of zero, so that the sample does not drop
            // abruptly to its final 0.
            for (size_t i = lengths[s] - 8; i < lengths[s]; ++i) {
                EXPECT_LE(std::abs(sample[i]), 4) << "sample " << s + 1 << " byte " << i;
            }
        }
        at += lengths[s];
    }
    // The five lengths must use up the file exactly, with no bytes left over.
    EXPECT_EQ(at, d.size());
}

}  // namespace
