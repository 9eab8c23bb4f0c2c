// The pieces both hosts build: capture mode's clock, the frame as RGBA, the
// machine's step of card output.
#include <gtest/gtest.h>

#include "host/shared/capture_clock.h"
#include "host/shared/frame_pixels.h"
#include "host/shared/sound_steps.h"
#include "pc/machine.h"

namespace {

// 0.1 seconds at 70 frames a second is 7 frames: the loop takes six, each short of the end, and
// the seventh step lands on it.
TEST(CaptureClock, IterationNEndsExactlyNOverFpsSecondsInAndNeverPastTheEnd) {
  pc::Machine machine;
  machine.run_for(12345);  // the clock starts wherever the machine is
  const pc::Time start = machine.now();
  host::CaptureClock clock(machine, 0.1, 70);  // 7 frames
  for (uint64_t n = 1; n <= 6; ++n) {
    clock.step();
    EXPECT_EQ(clock.frame(), n);
    // Each expected time is worked out from the start, so the rounding of one frame's length
    // cannot add up over the frames.
    EXPECT_EQ(machine.now(), start + pc::time_of(n, 70)) << n;  // computed, not summed
    EXPECT_FALSE(clock.at_end()) << n;
  }
  clock.step();
  EXPECT_TRUE(clock.at_end());
  const pc::Time end = machine.now();
  EXPECT_EQ(end, start + pc::time_units_per_second / 10);
  clock.step();  // a program that goes on past the end gets no more time
  EXPECT_EQ(machine.now(), end);
  EXPECT_DOUBLE_EQ(clock.seconds_run(), 0.1);
}

// The second press must leave nothing behind: reading one key has to empty the keyboard buffer.
TEST(CaptureClock, PressesTheEndKeyOnce) {
  pc::Machine machine;
  host::CaptureClock clock(machine, 0, 70);
  clock.press_end_key();
  clock.press_end_key();
  // Escape as the BIOS reports it: scan code 0x01 in the high byte, ASCII 0x1B in the low.
  EXPECT_EQ(machine.bios().keystroke_status(), 0x011B);
  machine.bios().read_key();
  EXPECT_FALSE(machine.bios().keystroke_status());
}

// Three pixels are looked at. Pixel 0 keeps index 0 and takes red 1, pixel 1 has index 7 and takes
// green 0xAA from palette byte 22, and the last pixel reads the last entry, bytes 765 to 767.
TEST(FramePixels, EachIndexTakesItsPaletteColourWithFullAlpha) {
  host::IndexedFrame frame;
  frame.palette_rgb[0 * 3 + 0] = 1;
  frame.palette_rgb[7 * 3 + 1] = 0xAA;
  frame.palette_rgb[255 * 3 + 0] = 0xFF;
  frame.palette_rgb[255 * 3 + 2] = 0x10;
  frame.indices[1] = 7;
  frame.indices[pc::vga_frame_bytes - 1] = 255;
  std::vector<uint8_t> rgba(pc::vga_frame_bytes * 4);
  host::indexed_to_rgba(frame, rgba.data());
  EXPECT_EQ(std::vector<uint8_t>(rgba.begin(), rgba.begin() + 8), (std::vector<uint8_t>{1, 0, 0, 0xFF, 0, 0xAA, 0, 0xFF}));
  EXPECT_EQ(std::vector<uint8_t>(rgba.end() - 4, rgba.end()), (std::vector<uint8_t>{0xFF, 0, 0x10, 0xFF}));
}

TEST(FramePixels, TheVgasFrameAsRgbaIsItsRgbWithAlpha) {
  pc::Machine machine;
  machine.set_video_mode(0x13);
  // 7 shares no factor with 256, so 256 pixels in a row hold every index once and the whole
  // palette is compared.
  for (uint32_t i = 0; i < pc::vga_frame_bytes; ++i) *machine.memory().at(pc::vga_graphics_linear + i) = static_cast<uint8_t>(i * 7);
  std::vector<uint8_t> rgb(pc::vga_frame_bytes * 3), rgba(pc::vga_frame_bytes * 4);
  machine.vga().to_rgb(rgb.data());
  host::IndexedFrame scratch;
  host::vga_to_rgba(machine.vga(), scratch, rgba.data());
  // Counted rather than checked pixel by pixel, so a broken conversion gives one failure and not
  // thousands.
  size_t differing = 0;
  for (size_t i = 0; i < pc::vga_frame_bytes; ++i)
    differing += rgba[i * 4] != rgb[i * 3] || rgba[i * 4 + 1] != rgb[i * 3 + 1] || rgba[i * 4 + 2] != rgb[i * 3 + 2] ||
                 rgba[i * 4 + 3] != 0xFF;
  EXPECT_EQ(differing, 0u);
}

// The step is measured on the machine's own clock and must match to the unit, with no rounding
// allowed.
TEST(SoundSteps, OneStepIs64OfTheCardsFrames) {
  pc::Machine machine;
  ASSERT_TRUE(machine.sound_output());
  const pc::Time before = machine.now();
  host::run_sound_step(machine);
  EXPECT_EQ(machine.now() - before, machine.sound_output()->frame_period() * host::card_frames_per_step);
}

}  // namespace
