// Start-up, the frame loop's end and the exit, on the emulated PC.
#include <gtest/gtest.h>

#include "card/gus.h"
#include "driver/memory_layout.h"
#include "driver/program.h"
#include "module/module_image.h"
#include "module/module_loader.h"
#include "pc/bios.h"
#include "player/song_state.h"
#include "scene/scene_state.h"
#include "tests/support/machine_fixture.h"

namespace {

class StartUp : public test::MachineFixture {
 protected:
  uint16_t psp() { return machine().dos().program_prefix(); }
  uint16_t block_size(uint16_t block) { return machine().memory().read16((block - 1u) * 16 + 3); }
};

TEST_F(StartUp, TheImageOfTheCarriedSongIs3143Paragraphs) {
  if (module_image.image_size != 31'624) GTEST_SKIP() << "another module is carried";
  EXPECT_EQ(program_image_bytes(), 50'276u);
  EXPECT_EQ(program_image_paragraphs(), 3'143);
  const MemoryLayout layout = memory_layout(psp());
  EXPECT_EQ(layout.block_paragraphs, 7'225);
  EXPECT_EQ(layout.back_buffer, psp() + 16 + 3'143 + 0x41);
}

TEST_F(StartUp, LaysOutMemoryAndStartsPlaying) {
  ASSERT_TRUE(start_up());
  const MemoryLayout layout = memory_layout(psp());
  // The block ends one paragraph past the back buffer; the rest went to DOS.
  EXPECT_EQ(block_size(psp()), layout.block_paragraphs);
  EXPECT_EQ(psp() + layout.block_paragraphs, layout.back_buffer + back_buffer_paragraphs + 1);
  EXPECT_EQ(scene.back_buffer, layout.back_buffer);
  EXPECT_EQ(gus_port, 0x210);
  EXPECT_EQ(load_status, 0);
  EXPECT_NE(machine().vector(pc::timer_vector), pc::bios_timer_handler_far);  // the player's handler
  EXPECT_EQ(machine().vga().mode(), 0x13);
  // The patterns were placed in the memory that the resize returned.
  EXPECT_GT(song.pattern_seg, layout.back_buffer);
  program_exit();
  EXPECT_EQ(machine().vector(pc::timer_vector), pc::bios_timer_handler_far);
  EXPECT_EQ(machine().dos().return_code(), 0);
}

TEST_F(StartUp, WithoutMemoryForThePatternsTheProgramLeavesBeforePlaying) {
  // Something else holds all memory behind a block of exactly the program's size.
  const MemoryLayout layout = memory_layout(psp());
  ASSERT_TRUE(machine().dos().resize(psp(), layout.block_paragraphs).ok);
  const pc::DosResult everything = machine().dos().allocate(0xFFFF);
  ASSERT_FALSE(everything.ok);
  ASSERT_TRUE(machine().dos().allocate(everything.bx).ok);

  program_main();
  EXPECT_EQ(load_status, 3);
  EXPECT_EQ(machine().dos().return_code(), 3);
  EXPECT_EQ(machine().vector(pc::timer_vector), pc::bios_timer_handler_far);  // never replaced
  EXPECT_EQ(machine().pit().programmed_divisor(), 65536u);
  EXPECT_EQ(machine().vga().mode(), 0x03);
  EXPECT_EQ(machine().gf1().mix_control(), 0) << "output was never switched on";
  EXPECT_EQ(door().keystroke_checks(), 0u);
}

TEST_F(StartUp, GusPortIsSetBeforeTheFirstCardAccess) {
  gus_port = 0x220;  // the program's initial value
  struct FirstCardAccess : pc::PortObserver {
    int first = -1;
    void on_port_access(pc::PortDirection, int, uint16_t port, uint16_t) override {
      if (first < 0 && ((port >= 0x200 && port < 0x240) || (port >= 0x300 && port < 0x340))) first = port;
    }
  } observer;
  machine().bus().set_observer(&observer);
  ASSERT_TRUE(start_up());
  machine().bus().set_observer(nullptr);
  EXPECT_EQ(observer.first, 0x313);  // register select of the reset register
  program_exit();
}

}  // namespace
