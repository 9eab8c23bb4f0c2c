// Pattern data of 64 KB and more goes in reads of at most 65,535 bytes; the
// size and destination of every read, as parse_module issues them.
#include <gtest/gtest.h>

#include <vector>

#include "module/chunked_read.h"
#include "tests/module/module_fixture.h"

namespace {

struct Read {
  uint16_t count;
  uint32_t offset;  // from the block's first byte
  bool operator==(const Read&) const = default;
};

void PrintTo(const Read& read, std::ostream* os) { *os << read.count << " bytes at +" << read.offset; }

struct ChunkCase {
  const char* name;
  uint32_t size;
  std::vector<Read> reads;
};

void PrintTo(const ChunkCase& c, std::ostream* os) { *os << c.name; }

class ChunkedReadTest : public test::ModuleFixture, public ::testing::WithParamInterface<ChunkCase> {};

TEST_P(ChunkedReadTest, SixtyFourKilobytesGoAs65535AndOne) {
  constexpr uint16_t segment = 0x2345;
  std::vector<Read> reads;
  read_in_chunks(GetParam().size, segment, [&](uint16_t count, uint8_t* destination) {
    reads.push_back({count, linear_of(destination) - (static_cast<uint32_t>(segment) << 4)});
    return true;
  });
  EXPECT_EQ(reads, GetParam().reads);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ChunkedReadTest,
    ::testing::Values(
        // 15 patterns of 4 channels: the carried module, one read.
        ChunkCase{"carried_15360", 15360, {{15360, 0}}},
        ChunkCase{"largest_single_65535", 65535, {{65535, 0}}},
        // 4 channels, highest pattern 63: 65,535 + 1 and no third read.
        ChunkCase{"four_channels_64_patterns", 65536, {{65535, 0}, {1, 65535}}},
        // 8 channels, highest pattern 40: then 18,432 bytes at the next 64 KB.
        ChunkCase{"eight_channels_41_patterns", 83968, {{65535, 0}, {1, 65535}, {18432, 65536}}},
        ChunkCase{"two_whole_64k", 131072, {{65535, 0}, {1, 65535}, {65535, 65536}, {1, 131071}}},
        ChunkCase{"nothing", 0, {}}),
    [](const ::testing::TestParamInfo<ChunkCase>& p) { return std::string(p.param.name); });

}  // namespace
