// The reader over the program's module image: sequential reads, the one
// rewind, and reads that run past the module's end.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "module/module_image.h"
#include "module/module_reader.h"
#include "tests/module/module_fixture.h"

namespace {

using ReaderTest = test::ModuleFixture;

// Whatever module the build carries.
class CarriedImageTest : public test::ModuleFixture {
 protected:
  void SetUp() override {}
};

std::vector<uint8_t> numbered_bytes(size_t count) {
  std::vector<uint8_t> bytes(count);
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(i * 13 + 1);
  return bytes;
}

TEST_F(CarriedImageTest, HoldsTheCarriedFileByteForByte) {
  std::ifstream in(CARRIED_MODULE_FILE, std::ios::binary);
  ASSERT_TRUE(in) << CARRIED_MODULE_FILE;
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(module_image.read_pos, 0);
  ASSERT_EQ(module_image.image_size, file.size());
  // The room past the module (a native build has room for any module) is empty.
  ASSERT_EQ(module_image.bytes.size(), carried_module_capacity);
  ASSERT_GE(module_image.bytes.size(), file.size());
  EXPECT_TRUE(std::equal(file.begin(), file.end(), module_image.bytes.begin()));
  EXPECT_TRUE(std::all_of(module_image.bytes.begin() + file.size(), module_image.bytes.end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(ReaderTest, ReadsFollowEachOtherAndOpenDoesNotRewind) {
  const std::vector<uint8_t> file = numbered_bytes(1000);
  carry(file);
  std::vector<uint8_t> first(300), second(200);
  EXPECT_TRUE(module_open());
  EXPECT_TRUE(module_read(300, first.data()));
  EXPECT_EQ(module_image.read_pos, 300);
  EXPECT_TRUE(module_open());
  EXPECT_EQ(module_image.read_pos, 300);
  EXPECT_TRUE(module_read(200, second.data()));
  EXPECT_EQ(module_image.read_pos, 500);
  EXPECT_TRUE(std::equal(first.begin(), first.end(), file.begin()));
  EXPECT_TRUE(std::equal(second.begin(), second.end(), file.begin() + 300));
  EXPECT_TRUE(module_close());
  EXPECT_EQ(module_image.read_pos, 500);
}

TEST_F(ReaderTest, RewindThenReadGivesTheFirstBytesAgain) {
  const std::vector<uint8_t> file = numbered_bytes(1084);
  carry(file);
  std::vector<uint8_t> header(1084), again(600, 0xEE);
  ASSERT_TRUE(module_read(1084, header.data()));
  EXPECT_TRUE(module_rewind());
  EXPECT_EQ(module_image.read_pos, 0);
  EXPECT_TRUE(module_read(600, again.data()));
  EXPECT_TRUE(std::equal(again.begin(), again.end(), file.begin()));
  EXPECT_EQ(module_image.read_pos, 600);
}

// A truncated module: the missing bytes arrive as 0, the position stops at the
// end, the read says so, and nothing behind the module's bytes is read.
TEST_F(ReaderTest, BytesPastTheEndReadAsZeroAndThePositionStopsThere) {
  const std::vector<uint8_t> file = numbered_bytes(100);
  carry(file);
  module_image.bytes[100] = 0x5A;  // behind the module, inside the record: never read
  std::vector<uint8_t> buffer(64, 0xEE);
  ASSERT_TRUE(module_read(60, buffer.data()));
  buffer.assign(64, 0xEE);
  EXPECT_FALSE(module_read(50, buffer.data()));
  EXPECT_EQ(module_image.read_pos, 100);
  EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 40, file.begin() + 60));
  for (size_t i = 40; i < 50; ++i) EXPECT_EQ(buffer[i], 0) << i;
  for (size_t i = 50; i < 64; ++i) EXPECT_EQ(buffer[i], 0xEE) << "written past the count at " << i;

  EXPECT_FALSE(module_read(10, buffer.data()));
  EXPECT_EQ(module_image.read_pos, 100);
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(buffer[i], 0) << i;
}

// The longest read a 16-bit count allows, from near the end: no wrap of the
// position back into the module.
TEST_F(ReaderTest, TheLongestReadFromNearTheEndDoesNotWrapAround) {
  carry(numbered_bytes(2000));
  module_image.read_pos = 1990;
  std::vector<uint8_t> buffer(65535, 0xEE);
  EXPECT_FALSE(module_read(65535, buffer.data()));
  EXPECT_EQ(module_image.read_pos, 2000);
  for (size_t i = 10; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0) << i;
}

}  // namespace
