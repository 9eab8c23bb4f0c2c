#include <gtest/gtest.h>

#include "pc/dos.h"

namespace {

class DosTest : public ::testing::Test {
 protected:
  pc::Memory memory;
  pc::Dos dos{memory};
  uint16_t psp = dos.load_program();
  // Everything after the program's first paragraph, in paragraphs.
  static constexpr uint16_t all = pc::conventional_end_paragraph - pc::dos_first_mcb_paragraph - 1;
};

TEST_F(DosTest, ProgramOwnsAllFreeMemoryAtLoad) {
  EXPECT_EQ(psp, pc::dos_first_mcb_paragraph + 1);
  const pc::DosResult none = dos.allocate(1);
  EXPECT_FALSE(none.ok);
  EXPECT_EQ(none.ax, 8);
  EXPECT_EQ(none.bx, 0);
  // The prefix starts with INT 20h and names the end of the program's memory.
  EXPECT_EQ(memory.read16(psp * 16u), 0x20CD);
  EXPECT_EQ(memory.read16(psp * 16u + 2), pc::conventional_end_paragraph);
}

TEST_F(DosTest, ShrinkFreesTheRestForAllocation) {
  ASSERT_TRUE(dos.resize(psp, 7225).ok);
  const pc::DosResult first = dos.allocate(960);
  ASSERT_TRUE(first.ok);
  EXPECT_EQ(first.ax, psp + 7225 + 1);  // right behind the program, past a header
  const pc::DosResult second = dos.allocate(4096);
  ASSERT_TRUE(second.ok);
  EXPECT_EQ(second.ax, first.ax + 960 + 1);
}

TEST_F(DosTest, FailedAllocationReportsTheLargestFreeBlock) {
  ASSERT_TRUE(dos.resize(psp, 100).ok);
  const uint16_t free_after = all - 100 - 1;
  const pc::DosResult too_big = dos.allocate(0xFFFF);
  EXPECT_FALSE(too_big.ok);
  EXPECT_EQ(too_big.ax, 8);
  EXPECT_EQ(too_big.bx, free_after);
  EXPECT_TRUE(dos.allocate(free_after).ok);  // exactly the largest fits
  EXPECT_EQ(dos.allocate(1).bx, 0);
}

TEST_F(DosTest, FreedNeighboursMergeOnTheNextSearch) {
  ASSERT_TRUE(dos.resize(psp, 100).ok);
  const uint16_t a = dos.allocate(50).ax, b = dos.allocate(50).ax;
  const uint16_t c = dos.allocate(50).ax;
  ASSERT_TRUE(dos.free(a).ok);
  ASSERT_TRUE(dos.free(b).ok);
  // a and b with b's header make 101 paragraphs in one place: first fit.
  const pc::DosResult joined = dos.allocate(101);
  ASSERT_TRUE(joined.ok);
  EXPECT_EQ(joined.ax, a);
  EXPECT_GT(c, a);
}

TEST_F(DosTest, FreeOfNoBlockFailsWithCode9) {
  const pc::DosResult result = dos.free(0x1234);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.ax, 9);
}

TEST_F(DosTest, GrowthOnlyIntoFreeSpaceThatFollows) {
  ASSERT_TRUE(dos.resize(psp, 100).ok);
  const uint16_t a = dos.allocate(10).ax;
  const uint16_t b = dos.allocate(10).ax;
  (void)b;
  // a is followed by b: it cannot grow, and says how big it could be.
  const pc::DosResult blocked = dos.resize(a, 20);
  EXPECT_FALSE(blocked.ok);
  EXPECT_EQ(blocked.ax, 8);
  EXPECT_EQ(blocked.bx, 10);
  ASSERT_TRUE(dos.free(b).ok);
  EXPECT_TRUE(dos.resize(a, 21).ok);  // b and its header
  const pc::DosResult next = dos.allocate(5);
  ASSERT_TRUE(next.ok);
  EXPECT_EQ(next.ax, a + 21 + 1);
}

TEST_F(DosTest, FailedGrowthLeavesTheChainUntouched) {
  ASSERT_TRUE(dos.resize(psp, 100).ok);
  const uint16_t a = dos.allocate(10).ax;
  const pc::DosResult too_far = dos.resize(a, 0xFFFF);
  EXPECT_FALSE(too_far.ok);
  EXPECT_EQ(too_far.bx, all - 100 - 1);  // a, its neighbour's header and all the free space
  const pc::DosResult next = dos.allocate(5);
  ASSERT_TRUE(next.ok);
  EXPECT_EQ(next.ax, a + 10 + 1);
}

TEST_F(DosTest, TerminateRecordsTheCodeAndReleasesTheProgramsBlocks) {
  ASSERT_TRUE(dos.resize(psp, 100).ok);
  ASSERT_TRUE(dos.allocate(500).ok);
  dos.terminate(3);
  EXPECT_EQ(dos.return_code(), 3);
  int owned = 0;
  dos.for_each_block([&](uint16_t, uint8_t, uint16_t owner, uint16_t) { owned += owner != 0; });
  EXPECT_EQ(owned, 0);
}

TEST_F(DosTest, ChainIsWellFormedAfterAnyMix) {
  ASSERT_TRUE(dos.resize(psp, 1000).ok);
  uint16_t blocks[8];
  for (uint16_t& block : blocks) block = dos.allocate(123).ax;
  for (int i = 0; i < 8; i += 2) ASSERT_TRUE(dos.free(blocks[i]).ok);
  ASSERT_TRUE(dos.resize(blocks[1], 10).ok);
  uint32_t total = 0;
  int last = 0;
  dos.for_each_block([&](uint16_t mcb, uint8_t type, uint16_t, uint16_t size) {
    EXPECT_TRUE(type == 'M' || type == 'Z') << mcb;
    total += 1u + size;
    last += type == 'Z';
  });
  EXPECT_EQ(last, 1);
  EXPECT_EQ(total, pc::conventional_end_paragraph - pc::dos_first_mcb_paragraph);
}

}  // namespace
