// What the inspector says an access means: the card's selects followed from
// access to access, registers by name and width, DRAM bytes at the address
// the program set, the controllers' ports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/shared/machine_inspector.h"
#include "host/shared/port_meaning.h"

namespace {

using host::AccessKind;

struct Access {
  char direction;
  int width;
  uint16_t port;
  uint16_t value;
  const char* meaning;
  AccessKind kind;  // as the decoder leaves it (other: not one of its own kinds)
};

// One conversation, in order: each access is read after those before it.
TEST(PortMeaning, FollowsTheCardsSelectsAccessByAccess) {
  const std::vector<Access> conversation = {
      {'o', 8, 0x020, 0x20, "end of interrupt", AccessKind::eoi},
      {'o', 8, 0x043, 0x36, "timer mode 0x36", AccessKind::timer},
      {'o', 8, 0x040, 0xa9, "timer channel 0 count byte 0xa9", AccessKind::timer},
      {'o', 8, 0x312, 0x03, "voice 3", AccessKind::other},
      {'o', 8, 0x313, 0x01, "select frequency control", AccessKind::other},
      {'o', 16, 0x314, 0x01d1, "frequency control = 0x01d1 (voice 3)", AccessKind::other},
      {'o', 8, 0x313, 0x07, "select ramp start", AccessKind::other},
      {'o', 16, 0x314, 0x4e20, "ramp start = 0x4e (voice 3)", AccessKind::other},  // an 8-bit register keeps the high byte
      {'o', 8, 0x313, 0x0d, "select ramp control", AccessKind::other},
      {'o', 8, 0x315, 0x40, "ramp control = 0x40 (voice 3)", AccessKind::other},
      {'o', 8, 0x313, 0x8a, "select position high (read back)", AccessKind::other},
      {'i', 16, 0x314, 0x0040, "position high (read back) reads 0x0040 (voice 3)", AccessKind::other},
      {'i', 8, 0x210, 0xff, "delay read (mix control)", AccessKind::other},
      {'o', 8, 0x313, 0x43, "select DRAM address low", AccessKind::dram},
      {'o', 16, 0x314, 0x2345, "DRAM address low = 0x2345", AccessKind::dram},
      {'o', 8, 0x313, 0x44, "select DRAM address high", AccessKind::dram},
      {'o', 8, 0x315, 0x01, "DRAM address high = 0x01", AccessKind::dram},
      {'o', 8, 0x317, 0x7f, "DRAM 0x12345 = 0x7f", AccessKind::dram},
      {'o', 8, 0x313, 0x4c, "select reset", AccessKind::other},
      {'o', 8, 0x315, 0x07, "reset = 0x07", AccessKind::other},
      {'o', 8, 0x210, 0x01, "mix control 0x01", AccessKind::other},
  };
  // Followed without the words (as the panels do), the kinds are the same.
  host::PortMeaning meaning(0x210), quiet(0x210);
  for (const Access& a : conversation) {
    AccessKind kind = AccessKind::other, quiet_kind = AccessKind::other;
    EXPECT_EQ(meaning.decode(a.direction, a.width, a.port, a.value, kind), a.meaning);
    EXPECT_EQ(kind, a.kind) << a.meaning;
    quiet.follow(a.direction, a.width, a.port, a.value, quiet_kind);
    EXPECT_EQ(quiet_kind, a.kind) << a.meaning;
  }
}

TEST(PortMeaning, NotesAreNamedAsATrackerNamesThem) {
  const struct {
    uint16_t period;
    const char* name;
  } cases[] = {{0, "---"}, {856, "C-1"}, {428, "C-2"}, {320, "F-2"}, {285, "G-2"}, {240, "A#2"}, {214, "C-3"}, {113, "B-3"}, {1000, "C-1"}};
  for (const auto& c : cases) EXPECT_EQ(host::note_name(c.period), c.name) << c.period;
}

}  // namespace
