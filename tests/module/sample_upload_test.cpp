// The samples' way into card memory, their loops, and the channels' panning,
// on small modules written by the tests and the real card behind the ports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "card/gus.h"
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
using test::PortAccess;
using test::SampleSpec;
using UploadTest = test::ModuleFixture;

void expect_dram_write(std::vector<PortAccess>& expected, uint32_t address, uint8_t value) {
  expected.push_back(test::out8(0x313, 0x43));
  expected.push_back(test::out16(0x314, static_cast<uint16_t>(address)));
  expected.push_back(test::out8(0x313, 0x44));
  expected.push_back(test::out8(0x315, static_cast<uint8_t>(address >> 16)));
  expected.push_back(test::out8(0x317, value));
}

void expect_panning(std::vector<PortAccess>& expected, const std::vector<uint8_t>& pans) {
  for (size_t voice = 0; voice < pans.size(); ++voice) {
    expected.push_back(test::out8(0x312, static_cast<uint8_t>(voice)));
    expected.push_back(test::out8(0x313, 0x0C));
    expected.push_back(test::out8(0x315, pans[voice]));
  }
}

// Everything the loader says to the card, in order: each byte with its full
// address, the last byte once more, then the pan positions. Samples of 1 and
// 2 words are not uploaded, but their bytes are passed over, so the next
// sample is read from where it lies.
TEST_F(UploadTest, PortAccessesOfTheUploadAndThePanning) {
  ModuleSpec spec;
  spec.samples = {SampleSpec{3}, SampleSpec{2}, SampleSpec{1}, SampleSpec{3}};
  const std::vector<uint8_t> file = test::build_module(spec);
  carry(file);

  test::RecorderInFront recorder(machine().bus(), test::card_ports());
  ASSERT_TRUE(load_module());

  const size_t first = 1084 + 1024;
  const size_t fourth = first + 6 + 4 + 2;
  std::vector<PortAccess> expected;
  for (uint32_t i = 0; i < 6; ++i) expect_dram_write(expected, i, file[first + i]);
  expect_dram_write(expected, 6, file[first + 5]);
  for (uint32_t i = 0; i < 6; ++i) expect_dram_write(expected, 7 + i, file[fourth + i]);
  expect_dram_write(expected, 13, file[fourth + 5]);
  expect_panning(expected, {3, 12, 12, 3});
  EXPECT_EQ(recorder.accesses(), expected) << test::to_string(recorder.accesses());

  EXPECT_EQ(sample_table.sample_length[0], 6);
  EXPECT_EQ(sample_table.sample_length[1], 0);
  EXPECT_EQ(sample_table.sample_length[2], 0);
  EXPECT_EQ(sample_table.sample_length[3], 6);
  EXPECT_EQ(sample_table.sample_dram_address[3], 7u);
  EXPECT_EQ(dram_next, 14u);
  EXPECT_EQ(module_image.read_pos, file.size());
}

struct PanCase {
  const char* tag;
  uint16_t channels;
  std::vector<uint8_t> pans;
};

void PrintTo(const PanCase& c, std::ostream* os) { *os << c.channels << " channels"; }

class PanTest : public test::ModuleFixture, public ::testing::WithParamInterface<PanCase> {};

TEST_P(PanTest, PansTheVoicesOfTheChannels) {
  ModuleSpec spec;
  spec.tag = GetParam().tag;
  spec.channels = GetParam().channels;
  carry(test::build_module(spec));
  test::RecorderInFront recorder(machine().bus(), test::card_ports());
  ASSERT_TRUE(load_module());
  std::vector<PortAccess> expected;
  expect_panning(expected, GetParam().pans);
  EXPECT_EQ(recorder.accesses(), expected) << test::to_string(recorder.accesses());
}

INSTANTIATE_TEST_SUITE_P(ChannelCounts, PanTest,
                         ::testing::Values(PanCase{"FLT4", 4, {3, 12, 12, 3}},
                                           PanCase{"6CHN", 6, {3, 3, 12, 12, 12, 3}},
                                           PanCase{"8CHN", 8, {3, 3, 12, 12, 12, 12, 3, 3}}),
                         [](const ::testing::TestParamInfo<PanCase>& p) { return "Channels" + std::to_string(p.param.channels);
                         });

struct LoopCase {
  const char* name;
  bool fifteen_samples;
  uint16_t length_words;
  uint16_t loop_start;  // in the file's unit
  uint16_t loop_length;
  uint16_t expected_start;  // bytes
  uint16_t expected_length;
};

void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

class LoopTest : public test::ModuleFixture, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(LoopTest, LoopIsKeptInsideTheSample) {
  const LoopCase& c = GetParam();
  ModuleSpec spec;
  spec.tag = c.fifteen_samples ? "" : "M.K.";
  spec.samples = {SampleSpec{c.length_words, 0, 64, c.loop_start, c.loop_length}};
  carry(test::build_module(spec));
  ASSERT_TRUE(load_module());
  EXPECT_EQ(sample_table.sample_loop_start[0], c.expected_start);
  EXPECT_EQ(sample_table.sample_loop_length[0], c.expected_length);
}

INSTANTIATE_TEST_SUITE_P(
    Loops, LoopTest,
    ::testing::Values(
        LoopCase{"Inside", false, 500, 100, 200, 200, 400},
        LoopCase{"EndsAtTheEnd", false, 500, 400, 100, 800, 200},
        LoopCase{"RunsPastTheEnd", false, 500, 450, 100, 900, 100},  // 900 + 200 bytes: cut to 100
        LoopCase{"OneWordIsNoLoop", false, 500, 0, 1, 0, 2},
        LoopCase{"EmptySampleWithOneWordLoop", false, 0, 0, 1, 0, 0},
        LoopCase{"TwoWordSampleIsEmpty", false, 2, 0, 1, 0, 0},
        LoopCase{"FifteenSamplesNotDoubled", true, 500, 10, 20, 10, 20},
        LoopCase{"FifteenSamplesRunsPastTheEnd", true, 500, 900, 200, 900, 100},
        // A loop that starts at or past the end is no loop (taken literally,
        // the cut would wrap to a loop of some 65,000 bytes).
        LoopCase{"StartsAtTheEnd", false, 500, 500, 4, 1000, 0},
        LoopCase{"StartsPastTheEnd", false, 500, 600, 10, 1000, 0},
        LoopCase{"EmptySampleWithLoopStart", false, 0, 5, 1, 0, 0},
        // Sums and doublings that wrap in 16 bits do not sneak past the cut.
        LoopCase{"SumWrapsSixteenBits", true, 500, 100, 65500, 100, 900},
        LoopCase{"DoubledStartWraps", false, 500, 32768, 1, 1000, 0}),
    [](const ::testing::TestParamInfo<LoopCase>& p) { return std::string(p.param.name); });

// An empty sample takes no card memory but keeps its header's values;
// finetune keeps its low 4 bits (the period row), volume its whole byte.
TEST_F(UploadTest, HeaderValuesOfEmptyAndUploadedSamples) {
  ModuleSpec spec;
  spec.samples = {SampleSpec{4, 0x1F, 80}, SampleSpec{0, 5, 40, 0, 0}, SampleSpec{4, 0xF8, 0}, SampleSpec{4, 7, 64}};
  carry(test::build_module(spec));
  ASSERT_TRUE(load_module());
  const uint16_t lengths[4] = {8, 0, 8, 8};
  const uint32_t addresses[4] = {0, 0, 9, 18};
  const uint16_t finetunes[4] = {15, 5, 8, 7};
  const uint16_t volumes[4] = {80, 40, 0, 64};
  for (int s = 0; s < 4; ++s) {
    EXPECT_EQ(sample_table.sample_length[s], lengths[s]) << s + 1;
    EXPECT_EQ(sample_table.sample_dram_address[s], addresses[s]) << s + 1;
    EXPECT_EQ(sample_table.sample_finetune[s], finetunes[s]) << s + 1;
    EXPECT_EQ(sample_table.sample_volume[s], volumes[s]) << s + 1;
  }
  EXPECT_EQ(dram_next, 27u);
}

// Headers may promise more than the card holds. Every sample that fits is
// uploaded (the 24-bit address carries into its high part); one that would
// run past 1 MiB, where addresses wrap onto sample 1, is left out, and so is
// one too long for a 16-bit length. The missing bytes of the truncated file
// arrive as 0.
TEST_F(UploadTest, SamplesThatDoNotFitTheCardAreLeftOut) {
  ModuleSpec spec;
  spec.samples.assign(17, SampleSpec{32767});
  spec.samples.push_back(SampleSpec{4});
  spec.samples.push_back(SampleSpec{40000});
  spec.samples.push_back(SampleSpec{32768});
  spec.truncate_to = test::synthetic_module_room;
  const std::vector<uint8_t> file = test::build_module(spec);
  carry(file);
  const uint32_t marked[] = {65533, 65534, 65535, 65536, 131068, 131069, 131070, 0xFFFF0, 0xFFFF8, 0xFFFF9, 0xFFFFF};
  for (uint32_t address : marked) gus_dram_write(address, 0xAA);

  ASSERT_TRUE(load_module());
  EXPECT_EQ(load_status, 0);
  for (int s = 0; s < 16; ++s) {
    EXPECT_EQ(sample_table.sample_length[s], 65534) << s + 1;
    EXPECT_EQ(sample_table.sample_dram_address[s], 65535u * s) << s + 1;
  }
  EXPECT_EQ(sample_table.sample_length[16], 0);
  EXPECT_EQ(sample_table.sample_length[17], 8);
  EXPECT_EQ(sample_table.sample_dram_address[17], 0xFFFF0u);
  EXPECT_EQ(sample_table.sample_length[18], 0);
  EXPECT_EQ(sample_table.sample_length[19], 0);
  EXPECT_EQ(dram_next, 0xFFFF9u);

  for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(dram(i), file[1084 + 1024 + i]) << "sample 1 overwritten at " << i;
  for (uint32_t address : {65533u, 65534u, 65535u, 65536u, 131068u, 131069u, 131070u, 0xFFFF0u, 0xFFFF8u})
    EXPECT_EQ(dram(address), 0) << address;
  for (uint32_t address : {0xFFFF9u, 0xFFFFFu}) EXPECT_EQ(dram(address), 0xAA) << address;
  EXPECT_EQ(module_image.read_pos, file.size());
}

// A file that ends inside a sample: the sample keeps its length, its missing
// bytes (and so the copy of its last byte) are 0, and the load succeeds.
TEST_F(UploadTest, SampleCutShortByTheEndOfTheFile) {
  ModuleSpec spec;
  spec.samples = {SampleSpec{16}};
  spec.truncate_to = 1084 + 1024 + 10;
  const std::vector<uint8_t> file = test::build_module(spec);
  carry(file);
  for (uint32_t address = 0; address < 40; ++address) gus_dram_write(address, 0xAA);

  ASSERT_TRUE(load_module());
  EXPECT_EQ(load_status, 0);
  EXPECT_EQ(sample_table.sample_length[0], 32);
  for (uint32_t i = 0; i < 10; ++i) EXPECT_EQ(dram(i), file[1084 + 1024 + i]) << i;
  for (uint32_t i = 10; i <= 32; ++i) EXPECT_EQ(dram(i), 0) << i;
  EXPECT_EQ(dram(33), 0xAA);
  EXPECT_EQ(module_image.read_pos, file.size());
}

// A file shorter than its header still loads: what is missing counts as 0.
TEST_F(UploadTest, FileShorterThanItsHeader) {
  ModuleSpec spec;
  spec.tag = "";
  spec.samples = {SampleSpec{4, 3, 50}};
  spec.truncate_to = 460;  // in the 15-sample headers
  carry(test::build_module(spec));
  ASSERT_TRUE(load_module());
  EXPECT_EQ(load_status, 0);
  EXPECT_EQ(has_31_samples, 0);
  EXPECT_EQ(song.song_length, 0);
  EXPECT_EQ(block_paragraphs(song.pattern_seg), 64);
  EXPECT_EQ(sample_table.sample_length[0], 8);
  EXPECT_EQ(sample_table.sample_volume[0], 50);
  EXPECT_EQ(module_image.read_pos, 460);
}

}  // namespace
