// Format detection, the order table and the pattern block, on small modules
// written by the tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module/module_loader.h"
#include "module/module_reader.h"
#include "module/sample_table.h"
#include "module/sample_upload.h"
#include "player/song_state.h"
#include "tests/module/module_builder.h"
#include "tests/module/module_fixture.h"
#include "tests/support/recording_port_device.h"

namespace {

using test::ModuleSpec;
using test::SampleSpec;
using LoaderTest = test::ModuleFixture;

struct TagCase {
  const char* name;
  std::string tag;
  uint16_t channels;  // of the module, and as loaded
  uint16_t master_volume;
  bool has_31_samples;
};

void PrintTo(const TagCase& c, std::ostream* os) { *os << c.name; }

class TagTest : public test::ModuleFixture, public ::testing::WithParamInterface<TagCase> {};

// Every tag, and tags that nearly match: the layout decides where the orders,
// the patterns and the samples are read from.
TEST_P(TagTest, DecidesLayoutChannelsAndVolume) {
  const TagCase& c = GetParam();
  ModuleSpec spec;
  spec.tag = c.tag;
  spec.channels = c.channels;
  spec.song_length = 2;
  spec.restart_pos = 1;
  spec.orders[0] = 1;
  spec.orders[1] = 0;
  spec.samples = {SampleSpec{8}};
  const std::vector<uint8_t> file = test::build_module(spec);
  carry(file);

  ASSERT_TRUE(load_module());
  EXPECT_EQ(load_status, 0);
  EXPECT_EQ(has_31_samples, c.has_31_samples ? 1 : 0);
  EXPECT_EQ(song.channel_count, c.channels);
  EXPECT_EQ(song.master_volume, c.master_volume);
  EXPECT_EQ(song.song_length, 2);
  EXPECT_EQ(song.restart_pos, 1);
  EXPECT_EQ(song.order_table[0], 1);
  EXPECT_EQ(song.order_table[1], 0);

  const size_t header = c.has_31_samples ? 1084 : 600;
  const size_t patterns = 2 * 256 * c.channels;
  EXPECT_EQ(block_paragraphs(song.pattern_seg), patterns / 16);
  EXPECT_TRUE(std::equal(file.begin() + header, file.begin() + header + patterns, block(song.pattern_seg)));
  // The sample comes from right behind the patterns.
  ASSERT_EQ(sample_table.sample_length[0], 16);
  for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(dram(i), file[header + patterns + i]) << i;
  EXPECT_EQ(module_image.read_pos, file.size());
}

INSTANTIATE_TEST_SUITE_P(
    Tags, TagTest,
    ::testing::Values(TagCase{"MK", "M.K.", 4, 64, true}, TagCase{"FLT4", "FLT4", 4, 64, true},
                      TagCase{"SixChannels", "6CHN", 6, 48, true}, TagCase{"EightChannels", "8CHN", 8, 32, true},
                      TagCase{"Octa", "OCTA", 8, 32, true},
                      // Three bytes of a tag, or the wrong letter case, match nothing.
                      TagCase{"ThreeOfFour", "M.K!", 4, 64, false}, TagCase{"LowerCase", "m.k.", 4, 64, false},
                      TagCase{"LowerCaseFlt", "flt4", 4, 64, false}, TagCase{"NoTag", "", 4, 64, false}),
    [](const ::testing::TestParamInfo<TagCase>& p) { return std::string(p.param.name); });

// In the 15-sample layout the header ends at 600; what the first 1,084-byte
// read left behind it is pattern data and never taken for sample headers.
TEST_F(LoaderTest, FifteenSampleLayoutFillsOnlyFifteenEntries) {
  ModuleSpec spec;
  spec.tag = "";
  spec.orders[0] = 0;
  spec.samples.assign(15, SampleSpec{4, 0, 30, 0, 1});
  carry(test::build_module(spec));
  ASSERT_TRUE(load_module());
  for (int s = 0; s < 15; ++s) EXPECT_EQ(sample_table.sample_length[s], 8) << s + 1;
  for (int s = 15; s < 31; ++s) {
    EXPECT_EQ(sample_table.sample_length[s], 0) << s + 1;
    EXPECT_EQ(sample_table.sample_volume[s], 0) << s + 1;
    EXPECT_EQ(sample_table.sample_loop_length[s], 0) << s + 1;
  }
  EXPECT_EQ(dram_next, 15u * 9);
}

// Song length 1 with orders 0, 5, 0, ...: the entries past the song length
// count, so six patterns are loaded and the samples come after all six.
TEST_F(LoaderTest, OrdersBeyondTheSongLengthCount) {
  ModuleSpec spec;
  spec.song_length = 1;
  spec.orders[1] = 5;
  spec.samples = {SampleSpec{4}};
  const std::vector<uint8_t> file = test::build_module(spec);
  carry(file);
  ASSERT_TRUE(load_module());
  EXPECT_EQ(block_paragraphs(song.pattern_seg), 6 * 1024 / 16);
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(dram(i), file[1084 + 6 * 1024 + i]) << i;
}

struct BigPatternCase {
  const char* name;
  const char* tag;
  uint16_t channels;
  uint8_t highest_pattern;
  uint16_t paragraphs;
};

void PrintTo(const BigPatternCase& c, std::ostream* os) { *os << c.name; }

class BigPatternTest : public test::ModuleFixture, public ::testing::WithParamInterface<BigPatternCase> {};

// 64 KB and more of pattern data cannot be in an image of at most 65,535
// bytes: what the image holds lands in the block in order, the rest of the
// block (its last byte included) is filled with 0, and nothing behind the
// block is touched.
TEST_P(BigPatternTest, FillsTheWholeBlockAndNothingBehindIt) {
  const BigPatternCase& c = GetParam();
  ModuleSpec spec;
  spec.tag = c.tag;
  spec.channels = c.channels;
  spec.orders[0] = c.highest_pattern;
  spec.truncate_to = test::synthetic_module_room;
  const std::vector<uint8_t> file = test::build_module(spec);
  carry(file);

  const uint16_t expected_block = first_free_block();
  uint8_t* free_memory = machine().memory().at(static_cast<uint32_t>(expected_block) << 4);
  std::fill(free_memory, machine().memory().at(0xA0000), 0xAA);

  ASSERT_TRUE(load_module());
  EXPECT_EQ(load_status, 0);
  ASSERT_EQ(song.pattern_seg, expected_block);
  ASSERT_EQ(block_paragraphs(song.pattern_seg), c.paragraphs);
  const uint8_t* patterns = block(song.pattern_seg);
  const size_t present = file.size() - 1084;
  EXPECT_TRUE(std::equal(file.begin() + 1084, file.end(), patterns));
  const size_t size = static_cast<size_t>(c.paragraphs) * 16;
  for (size_t i = present; i < size; ++i) ASSERT_EQ(patterns[i], 0) << "pattern byte " << i;
  // Behind the block: the header DOS wrote for the staging block, then its
  // bytes, which no sample used.
  EXPECT_TRUE(patterns[size] == 'M' || patterns[size] == 'Z');
  EXPECT_EQ(patterns[size + 16], 0xAA);
  EXPECT_EQ(module_image.read_pos, file.size());
}

INSTANTIATE_TEST_SUITE_P(Sizes, BigPatternTest,
                         ::testing::Values(BigPatternCase{"FourChannels64Patterns", "M.K.", 4, 63, 4096},
                                           BigPatternCase{"EightChannels41Patterns", "8CHN", 8, 40, 5248},
                                           // 255 is the highest pattern: 256 patterns, not 0.
                                           BigPatternCase{"FourChannels256Patterns", "FLT4", 4, 255, 16384}),
                         [](const ::testing::TestParamInfo<BigPatternCase>& p) { return std::string(p.param.name); });

// 256 patterns of 8 channels (512 KB) are more than conventional memory has
// left: an out-of-memory failure like any other.
TEST_F(LoaderTest, TwoHundredFiftySixPatternsOfEightChannelsDoNotFit) {
  ModuleSpec spec;
  spec.tag = "OCTA";
  spec.channels = 8;
  spec.orders[9] = 255;
  spec.truncate_to = 4000;
  carry(test::build_module(spec));
  EXPECT_FALSE(load_module());
  EXPECT_EQ(load_status, 3);
  EXPECT_EQ(song.pattern_seg, 0);
}

// The pattern block cannot be had: the song's fields are set, no sample goes
// to the card (no DRAM write at all), and the voices are panned all the same.
TEST_F(LoaderTest, FailedPatternAllocation) {
  ModuleSpec spec;
  spec.tag = "6CHN";
  spec.channels = 6;
  spec.song_length = 3;
  spec.restart_pos = 2;
  spec.orders = {0, 1, 2};
  spec.samples = {SampleSpec{8}, SampleSpec{16}};
  carry(test::build_module(spec));
  leave_free(3 * 6 * 16 - 1);

  test::RecorderInFront recorder(machine().bus(), test::card_ports());
  EXPECT_FALSE(load_module());
  EXPECT_EQ(load_status, 3);
  EXPECT_EQ(song.channel_count, 6);
  EXPECT_EQ(song.master_volume, 48);
  EXPECT_EQ(has_31_samples, 1);
  EXPECT_EQ(song.song_length, 3);
  EXPECT_EQ(song.restart_pos, 2);
  EXPECT_EQ(song.order_table[2], 2);
  EXPECT_EQ(module_header[20 + 30 + 23], 16);
  EXPECT_EQ(song.pattern_seg, 0);
  for (int s = 0; s < 31; ++s) EXPECT_EQ(sample_table.sample_length[s], 0) << s + 1;

  std::vector<test::PortAccess> panning;
  const uint8_t pans[6] = {3, 3, 12, 12, 12, 3};
  for (uint8_t voice = 0; voice < 6; ++voice) {
    panning.push_back(test::out8(0x312, voice));
    panning.push_back(test::out8(0x313, 0x0C));
    panning.push_back(test::out8(0x315, pans[voice]));
  }
  EXPECT_EQ(recorder.accesses(), panning) << test::to_string(recorder.accesses());
  for (int voice = 0; voice < 6; ++voice) EXPECT_EQ(machine().gf1().voice(voice).pan, pans[voice]) << voice;
}

// The patterns fit but the staging block does not: out of memory, with the
// patterns loaded and no sample uploaded.
TEST_F(LoaderTest, FailedStagingAllocation) {
  ModuleSpec spec;
  spec.orders[0] = 1;
  spec.samples = {SampleSpec{8}};
  const std::vector<uint8_t> file = test::build_module(spec);
  carry(file);
  leave_free(2 * 64);

  EXPECT_FALSE(load_module());
  EXPECT_EQ(load_status, 3);
  ASSERT_NE(song.pattern_seg, 0);
  EXPECT_TRUE(std::equal(file.begin() + 1084, file.begin() + 1084 + 2048, block(song.pattern_seg)));
  EXPECT_EQ(sample_table.sample_length[0], 0);
  EXPECT_EQ(dram(0), 0);
  const uint8_t pans[4] = {3, 12, 12, 3};
  for (int voice = 0; voice < 4; ++voice) EXPECT_EQ(machine().gf1().voice(voice).pan, pans[voice]) << voice;
}

}  // namespace
