/*
 * Checks the emulated BIOS keyboard queue and day clock by calling them directly, with ticks
 * counted by hand. Each test gives its Bios a fresh Memory, so nothing carries over, and the wrap
 * test reads the queue's pointers back from that same memory.
 */
#include <gtest/gtest.h>

#include "pc/bios.h"

namespace {

TEST(KeyboardBuffer, KeysComeOutInOrderAndStayUntilRead) {
  pc::Memory memory;
  pc::Bios bios{memory};
  EXPECT_FALSE(bios.keystroke_status());
  ASSERT_TRUE(bios.push_key(0x1E61));
  ASSERT_TRUE(bios.push_key(0x3062));
  EXPECT_EQ(bios.keystroke_status(), 0x1E61);
  EXPECT_EQ(bios.keystroke_status(), 0x1E61);  // status leaves it there
  EXPECT_EQ(bios.read_key(), 0x1E61);
  EXPECT_EQ(bios.read_key(), 0x3062);
  EXPECT_FALSE(bios.keystroke_status());
}

TEST(KeyboardBuffer, HoldsFifteenKeysAndWrapsAround) {
  pc::Memory memory;
  pc::Bios bios{memory};
  for (int round = 0; round < 3; ++round) {
    for (uint16_t k = 0; k < 15; ++k) ASSERT_TRUE(bios.push_key(static_cast<uint16_t>(0x100 + k))) << k;
    // The ring has 16 two-byte slots, but one stays empty so that equal head and tail can only
    // mean no keys.
    EXPECT_FALSE(bios.push_key(0xFFFF));  // the sixteenth is dropped
    EXPECT_EQ(bios.keys_waiting(), 15);
    for (uint16_t k = 0; k < 15; ++k) EXPECT_EQ(bios.read_key(), 0x100 + k);
    ASSERT_TRUE(bios.push_key(0x4242));  // moves the head on, so the next round wraps
    EXPECT_EQ(bios.read_key(), 0x4242);
  }
  // Head and tail stay inside the buffer.
  const uint16_t head = memory.read16(0x41A), tail = memory.read16(0x41C);
  // Both pointers are offsets from linear 0x400: 0x1E is the first slot, 0x3E one past the last.
  EXPECT_GE(head, 0x1E);
  EXPECT_LT(head, 0x3E);
  EXPECT_EQ(head, tail);
}

TEST(TickCount, CountsAndWrapsAtMidnight) {
  pc::Memory memory;
  pc::Bios bios{memory};
  bios.count_tick();
  EXPECT_EQ(bios.tick_count(), 1u);
  EXPECT_FALSE(bios.midnight_flag());
  // Starts on the day's last count, so a single tick must both reset the count and raise the flag.
  bios.set_tick_count(pc::ticks_per_day - 1);
  bios.count_tick();
  EXPECT_EQ(bios.tick_count(), 0u);
  EXPECT_TRUE(bios.midnight_flag());
}

}  // namespace
