// Loading the module the program carries: the figures it is made to give.
#include <gtest/gtest.h>

#include <string>

#include "module/module_loader.h"
#include "module/sample_table.h"
#include "module/sample_upload.h"
#include "player/song_state.h"
#include "tests/module/module_fixture.h"
#include "tests/support/carried_song.h"

namespace {

class CarriedModuleTest : public test::ModuleFixture {
 protected:
  void SetUp() override {
    SKIP_UNLESS_THE_SONG_IS_CARRIED();
  }
};

TEST_F(CarriedModuleTest, SongAndPatterns) {
  // Attached before the load, so that the watch sees both allocations with the read position at
  // each.
  test::WatchingDoor watch(machine(), host::program_figures);
  watch.attach();
  ASSERT_TRUE(load_module());
  EXPECT_EQ(load_status, 0);

  // The tag follows the title (20 bytes), 31 sample records of 30, two single bytes and the 128
  // orders: 20 + 930 + 2 + 128 = 1080.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&module_header[1080]), 4), "M.K.");
  EXPECT_EQ(has_31_samples, 1);
  EXPECT_EQ(song.channel_count, 4);
  EXPECT_EQ(song.master_volume, 64);
  EXPECT_EQ(song.song_length, 16);
  EXPECT_EQ(song.restart_pos, 0);
  uint8_t highest = 0;
  // All 128 entries count, not just the 16 that are played: the highest one decides how many
  // patterns are loaded.
  for (int i = 0; i < 128; ++i) {
    EXPECT_EQ(song.order_table[i], module_image.bytes[952 + i]) << i;
    highest = song.order_table[i] > highest ? song.order_table[i] : highest;
  }
  EXPECT_EQ(highest, 14);

  // The pattern block, filled by one read; then the staging block, taken
  // with the read position at the first sample byte and given back.
  ASSERT_EQ(watch.allocations.size(), 2u);
  // Highest pattern 14 makes 15 patterns of 256 bytes for each of 4 channels: 15,360 bytes, or 960
  // paragraphs of 16. From 1084 they end at 16444.
  EXPECT_EQ(watch.allocations[0].paragraphs, 960);
  EXPECT_TRUE(watch.allocations[0].ok);
  EXPECT_EQ(watch.allocations[0].read_pos, 1084);
  EXPECT_EQ(song.pattern_seg, watch.allocations[0].block);
  EXPECT_EQ(block_paragraphs(song.pattern_seg), 960);
  EXPECT_TRUE(std::equal(module_image.bytes.begin() + 1084, module_image.bytes.begin() + 16444, block(song.pattern_seg)));
  EXPECT_EQ(watch.allocations[1].paragraphs, 4096);
  EXPECT_EQ(watch.allocations[1].read_pos, 16444);
  // Only the staging block is freed. The pattern block has to outlive the load, as
  // song.pattern_seg still points to it.
  EXPECT_EQ(watch.frees, std::vector<uint16_t>{watch.allocations[1].block});

  EXPECT_EQ(module_image.read_pos, 31624);
}

TEST_F(CarriedModuleTest, SamplesInCardMemoryAndPanning) {
  ASSERT_TRUE(load_module());

  const uint16_t lengths[5] = {7154, 1120, 3768, 1930, 1208};
  // Each address is the one before plus that sample's length plus one, for the repeated last byte:
  // 0 + 7154 + 1 = 7155, then 7155 + 1120 + 1 = 8276.
  const uint32_t addresses[5] = {0, 7155, 8276, 12045, 13976};
  size_t file_offset = 16444;
  for (int s = 0; s < 5; ++s) {
    SCOPED_TRACE("sample " + std::to_string(s + 1));
    EXPECT_EQ(sample_table.sample_length[s], lengths[s]);
    EXPECT_EQ(sample_table.sample_dram_address[s], addresses[s]);
    EXPECT_EQ(sample_table.sample_volume[s], module_header[20 + s * 30 + 25]);
    EXPECT_EQ(sample_table.sample_finetune[s], module_header[20 + s * 30 + 24]);
    // Sample 2 is the one with a real loop, checked below. For the others a loop length of 2
    // bytes, one word, stands for no loop.
    if (s != 1) {
      EXPECT_EQ(sample_table.sample_loop_length[s], 2);
    }
    // Each sample, then its last byte once more.
    for (uint32_t i = 0; i < lengths[s]; ++i)
      ASSERT_EQ(dram(addresses[s] + i), module_image.bytes[file_offset + i]) << "byte " << i;
    EXPECT_EQ(dram(addresses[s] + lengths[s]), module_image.bytes[file_offset + lengths[s] - 1]);
    file_offset += lengths[s];
  }
  // The five lengths add up to 15,180, which from 16444 reaches 31624. Card memory takes five
  // bytes more, one per sample, hence 15185.
  EXPECT_EQ(file_offset, 31624u);
  EXPECT_EQ(dram_next, 15185u);
  // The loop runs to the sample's very end: 1016 + 104 = 1120.
  EXPECT_EQ(sample_table.sample_loop_start[1], 1016);
  EXPECT_EQ(sample_table.sample_loop_length[1], 104);

  // Empty slots have address 0, which is also sample 1's, so the zero length is what tells them
  // apart.
  for (int s = 5; s < 31; ++s) {
    EXPECT_EQ(sample_table.sample_length[s], 0) << s + 1;
    EXPECT_EQ(sample_table.sample_dram_address[s], 0u) << s + 1;
    EXPECT_EQ(sample_table.sample_loop_start[s], 0) << s + 1;
    EXPECT_EQ(sample_table.sample_loop_length[s], 0) << s + 1;
  }

  // Voices 0 and 3 share one side and 1 and 2 the other, at mirrored places on the 0 to 15 scale:
  // 15 - 3 = 12.
  const uint8_t pans[4] = {3, 12, 12, 3};
  for (int voice = 0; voice < 4; ++voice) EXPECT_EQ(machine().gf1().voice(voice).pan, pans[voice]) << voice;
}

}  // namespace
