// The score's text: cells, pattern files, the song file and the song-wide
// checks, which must turn every mistake into an error naming its place.
#include "tools/song/line_tokens.h"
#include "tools/song/mod_writer.h"
#include "tools/song/note_names.h"
#include "tools/song/pattern_text.h"
#include "tools/song/song_source.h"
#include "tests/support/case_names.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using song::Cell;

TEST(NoteNames, MapToTheFinetuneZeroPeriods)
{
    EXPECT_EQ(song::note_index("C-1"), 0);
    EXPECT_EQ(song::note_index("C-2"), 12);
    EXPECT_EQ(song::note_index("A#2"), 22);
    EXPECT_EQ(song::note_index("B-3"), 35);
    EXPECT_EQ(song::note_periods[12], 428);
    EXPECT_EQ(song::note_periods[35], 113);
    for (const char* bad : {"C-0", "C-4", "H-2", "B#2", "c-2", "C 2", "Db2", "C-", "C-22"}) {
        EXPECT_FALSE(song::note_index(bad)) << bad;
    }
    for (int n = 0; n < song::note_count; ++n) {
        EXPECT_EQ(song::note_index(song::note_name(n)), n);
    }
}

struct GoodCell {
    const char* text;
    Cell cell;
};

class ParseGoodCell : public ::testing::TestWithParam<GoodCell> {};

TEST_P(ParseGoodCell, GivesItsFields)
{
    const Cell c = song::parse_cell(GetParam().text);
    EXPECT_EQ(c.sample, GetParam().cell.sample);
    EXPECT_EQ(c.period, GetParam().cell.period);
    EXPECT_EQ(c.effect, GetParam().cell.effect);
    EXPECT_EQ(c.param, GetParam().cell.param);
    EXPECT_EQ(song::cell_text(c), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cells, ParseGoodCell,
                         ::testing::Values(GoodCell{"--- .. ...", {0, 0, 0, 0}},
                                           GoodCell{"C-2 01 ...", {1, 428, 0, 0}},
                                           GoodCell{"B-3 31 F7D", {31, 113, 0xF, 0x7D}},
                                           GoodCell{"C-1 17 037", {17, 856, 0, 0x37}},
                                           GoodCell{"--- .. ED3", {0, 0, 0xE, 0xD3}},
                                           GoodCell{"--- .. D63", {0, 0, 0xD, 0x63}},
                                           GoodCell{"G#2 05 910", {5, 269, 9, 0x10}},
                                           GoodCell{"--- 02 A0F", {2, 0, 0xA, 0x0F}}),
    [](const auto& i) { return test::case_name(i.param.text); });

class ParseBadCell : public ::testing::TestWithParam<const char*> {};

TEST_P(ParseBadCell, IsRefused)
{
    EXPECT_THROW(song::parse_cell(GetParam()), std::invalid_argument) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(
    Cells, ParseBadCell,
    ::testing::Values("C-4 01 ...",   // above the period table
                      "H-2 01 ...",   // no such note
                      "C-2 00 ...",   // sample 0 is written ..
                      "C-2 32 ...",   // no sample slot 32
                      "C-2 1 ...",    // one digit
                      "C-2 01 G00",   // not hex
                      "C-2 01 A0",    // two digits
                      "C-2 01",       // missing effect
                      "C-2 01 ... x", // one word too many
                      "--- .. ED0",   // note delay 0 never starts the note
                      "--- .. D64",   // break to row 64
                      "--- .. D5A",   // low digit not decimal
                      "--- .. D70",   // break to row 70
                      "--- .. 910"),
    [](const auto& i) { return test::case_name(i.param); }); // sample offset without its sample

std::string pattern_text(int rows, const std::string& row_body = " --- .. ... | --- .. ... | --- .. ... | --- .. ...")
{
    std::string text = "; a test pattern\n";
    for (int r = 0; r < rows; ++r) {
        char label[16];
        std::snprintf(label, sizeof label, "%02d", r);
        text += label + row_body + "   ; row comment\n\n";
    }
    return text;
}

TEST(PatternText, ReadsSixtyFourRowsOfFourCells)
{
    std::string text = pattern_text(64);
    text.replace(text.find("00 --- .. ..."), 13, "00 C#2 03 C20");
    const song::Pattern p = song::parse_pattern(text, "p.txt");
    EXPECT_EQ(p.rows[0][0].period, 404);
    EXPECT_EQ(p.rows[0][0].sample, 3);
    EXPECT_EQ(p.rows[0][0].effect, 0xC);
    EXPECT_EQ(p.rows[0][0].param, 0x20);
    EXPECT_EQ(p.rows[63][3].period, 0);
}

TEST(PatternText, RefusesWrongRowsAndCells)
{
    const struct {
        std::string text;
        std::string message_part;
    } cases[] = {
        {pattern_text(63), "has 63"},
        {pattern_text(65), "one more"},
        {pattern_text(64, " --- .. ... | --- .. ... | --- .. ..."), "found 3"},
        {"01 --- .. ... | --- .. ... | --- .. ... | --- .. ...\n", "expected row 00"},
        {pattern_text(64, " --- .. ... | --- .. ... | C-9 .. ... | --- .. ..."), "channel 2"},
    };
    for (const auto& c : cases) {
        try {
            song::parse_pattern(c.text, "p.txt");
            ADD_FAILURE() << "accepted: " << c.message_part;
        } catch (const song::SourceError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).rfind("p.txt:", 0), 0u) << e.what();
        }
    }
}

TEST(SongSource, ReadsTitleSamplesPatternsAndOrders)
{
    const song::SongSource s = song::parse_song_source(
        "title \"a; b\"  ; the quote keeps its semicolon\nrestart 1\nsamples s.txt\n"
        "pattern 0 a.txt\npattern 1 b.txt\norder 0 1\norder 1 0\n",
        "song.txt");
    EXPECT_EQ(s.title, "a; b");
    EXPECT_EQ(s.restart_pos, 1);
    EXPECT_EQ(s.samples_file, "s.txt");
    ASSERT_EQ(s.pattern_files.size(), 2u);
    EXPECT_EQ(s.orders, (std::vector<uint8_t>{0, 1, 1, 0}));
}

TEST(SongSource, RefusesInconsistentSongs)
{
    const char* cases[] = {
        "samples s.txt\npattern 0 a.txt\norder 0 1\n",              // order names a missing pattern
        "samples s.txt\npattern 1 a.txt\norder 0\n",                // patterns out of order
        "samples s.txt\npattern 0 a.txt\norder 0\nrestart 1\n",     // restart beyond the song
        "pattern 0 a.txt\norder 0\n",                               // no samples
        "samples s.txt\npattern 0 a.txt\norder 0\ntempo 125\n",     // unknown line
        "title \"twenty-one characters\"\nsamples s.txt\npattern 0 a.txt\norder 0\n",
    };
    for (const char* text : cases) {
        EXPECT_THROW(song::parse_song_source(text, "song.txt"), song::SourceError) << text;
    }
}

// A module of one pattern and one sample, for the song-wide checks.
song::Module one_pattern_module()
{
    song::Module m;
    m.orders = {0};
    m.patterns.resize(1);
    m.headers[0].length_bytes = 4;
    m.sample_data[0] = {0, 1, 1, 0};
    return m;
}

TEST(CheckSong, AcceptsASoundSong)
{
    song::Module m = one_pattern_module();
    m.patterns[0].rows[0][0] = song::parse_cell("C-2 01 ED5");
    m.patterns[0].rows[1][1] = song::parse_cell("--- 01 ...");
    m.patterns[0].rows[2][1] = song::parse_cell("C-2 .. E93");
    EXPECT_NO_THROW(song::check_song(m));
}

TEST(CheckSong, RefusesWhatThePlayerLeavesUndefinedOrNeverPlays)
{
    const struct {
        int row, channel;
        const char* text;
    } cases[] = {
        {0, 0, "C-2 02 ..."},  // sample 2 is empty
        {0, 1, "C-2 .. ..."},  // a note before any sample on its channel
        {5, 2, "C-2 01 ED6"},  // delay 6 at speed 6 never starts the note
        {5, 2, "C-2 01 EC9"},  // cut 9 at speed 6 never happens
        {5, 2, "C-2 01 E90"},  // retrigger 0 never happens
    };
    for (const auto& c : cases) {
        song::Module m = one_pattern_module();
        m.patterns[0].rows[static_cast<size_t>(c.row)][static_cast<size_t>(c.channel)] =
            song::parse_cell(c.text);
        EXPECT_THROW(song::check_song(m), std::runtime_error) << c.text;
    }
}

TEST(CheckSong, FollowsSpeedChangesAndPatternBreaks)
{
    song::Module m = one_pattern_module();
    m.patterns[0].rows[0][0] = song::parse_cell("C-2 01 F03");
    m.patterns[0].rows[1][0] = song::parse_cell("--- .. EC4");  // 4 ticks at speed 3
    EXPECT_THROW(song::check_song(m), std::runtime_error);
    // Behind a break the row is never played, so it is not checked.
    m.patterns[0].rows[0][1] = song::parse_cell("--- .. D00");
    EXPECT_NO_THROW(song::check_song(m));
}

TEST(ModWriter, PacksCellsAndHeaders)
{
    song::Module m = one_pattern_module();
    m.title = "t";
    m.headers[0] = {"s", 4, 3, 64, 0, 0};
    m.patterns[0].rows[1][2] = {17, 428, 0xC, 0x20};  // sample 17 splits over two nibbles
    const std::vector<uint8_t> d = song::write_module(m);
    ASSERT_EQ(d.size(), 1084u + 1024u + 4u);
    const size_t cell = 1084 + (1 * 4 + 2) * 4;
    EXPECT_EQ(d[cell + 0], 0x11);  // sample high nibble 1, period bits 11..8 = 1
    EXPECT_EQ(d[cell + 1], 0xAC);  // 428 = 0x1AC
    EXPECT_EQ(d[cell + 2], 0x1C);
    EXPECT_EQ(d[cell + 3], 0x20);
    EXPECT_EQ(d[20 + 22], 0);
    EXPECT_EQ(d[20 + 23], 2);      // length in words
    EXPECT_EQ(d[20 + 24], 3);      // finetune
    EXPECT_EQ(d[20 + 25], 64);     // volume
    EXPECT_EQ(d[20 + 29], 1);      // one-shot: loop of one word
    EXPECT_EQ(d[950], 1);
}

TEST(ModWriter, RefusesModulesThatWouldLoadWrongly)
{
    song::Module unused_pattern = one_pattern_module();
    unused_pattern.patterns.resize(2);  // pattern 1 is named by no order: the loader would skip it
    EXPECT_THROW(song::write_module(unused_pattern), std::runtime_error);

    song::Module short_data = one_pattern_module();
    short_data.sample_data[0].pop_back();
    EXPECT_THROW(song::write_module(short_data), std::runtime_error);

    song::Module loop_outside = one_pattern_module();
    loop_outside.headers[0].loop_start_bytes = 2;
    loop_outside.headers[0].loop_length_bytes = 4;
    EXPECT_THROW(song::write_module(loop_outside), std::runtime_error);
}

}  // namespace
