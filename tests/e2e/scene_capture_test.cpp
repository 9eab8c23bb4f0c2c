// What a user sees in a capture: the torus in its colours over the bands,
// the picture repeating every 360 frames, and the first frame as start-up
// leaves it.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "pc/vga.h"
#include "tests/support/png_reader.h"
#include "tests/support/run_demo.h"

namespace {

namespace fs = std::filesystem;

class SceneCapture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new fs::path(test::fresh_folder("scene"));
    // 400 frames: two frames past frame 12 + 360 and a few more.
    code_ = test::run_demo("--capture '" + dir_->string() + "' --seconds 6").exit_code;
  }
  static void TearDownTestSuite() { delete dir_; }
  static test::Picture frame(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "%06d.png", n);
    return test::read_png(*dir_ / "frames" / name);
  }
  static uint32_t rgb_of_index(int index) {
    const pc::Rgb6 c = pc::vga_default_palette()[static_cast<size_t>(index)];
    return static_cast<uint32_t>(pc::vga_scale_6_to_8(c.r) << 16 | pc::vga_scale_6_to_8(c.g) << 8 |
                                 pc::vga_scale_6_to_8(c.b));
  }
  static uint32_t rgb_at(const test::Picture& p, size_t pixel) {
    const uint8_t* c = &p.rgb[pixel * 3];
    return static_cast<uint32_t>(c[0] << 16 | c[1] << 8 | c[2]);
  }
  static fs::path* dir_;
  static int code_;
};
fs::path* SceneCapture::dir_ = nullptr;
int SceneCapture::code_ = -1;

TEST_F(SceneCapture, RunsToTheEnd) { EXPECT_EQ(code_, 0); }

TEST_F(SceneCapture, FirstFrameShowsTheClearedBackBuffer) {
  const test::Picture first = frame(1);
  ASSERT_EQ(first.width, 320);
  ASSERT_EQ(first.height, 200);
  for (size_t i = 0; i < 64000; ++i) ASSERT_EQ(rgb_at(first, i), rgb_of_index(0)) << "pixel " << i;
}

TEST_F(SceneCapture, TorusColoursOverBandsOnBackground) {
  // Several palette entries share a colour (16 is black, 31 white): count
  // pixels by the colour they show.
  std::set<uint32_t> torus_colours;
  for (int c = 11; c <= 42; ++c) torus_colours.insert(rgb_of_index(c));
  const uint32_t band = rgb_of_index(119), background = rgb_of_index(240);
  ASSERT_EQ(torus_colours.count(band) + torus_colours.count(background), 0u);
  for (int n : {2, 3, 50, 120, 200, 399}) {
    const test::Picture p = frame(n);
    ASSERT_EQ(p.rgb.size(), 64000u * 3);
    int bands = 0, backgrounds = 0, torus = 0;
    for (size_t i = 0; i < 64000; ++i) {
      const uint32_t c = rgb_at(p, i);
      bands += c == band;
      backgrounds += c == background;
      torus += torus_colours.count(c) != 0;
    }
    EXPECT_EQ(bands + backgrounds + torus, 64000) << "frame " << n << " shows colours outside the scene's";
    EXPECT_GT(bands, 20480) << n;  // two 64-row bands, overlapping at most partly
    EXPECT_GT(backgrounds, 0) << n;
    EXPECT_GT(torus, 500) << n;
    // Rows 0 and 199 are never covered by a band.
    EXPECT_EQ(rgb_at(p, 0), background) << n;
    EXPECT_EQ(rgb_at(p, 199 * 320 + 319), background) << n;
  }
}

TEST_F(SceneCapture, PictureRepeatsEvery360FramesFromTheTwelfth) {
  // Frame k shows what iteration k - 1 drew: drawn frames repeat from 12 on.
  for (int n : {13, 20, 40}) EXPECT_TRUE(frame(n) == frame(n + 360)) << n;
  EXPECT_FALSE(frame(12) == frame(372));  // before the bands settle, no repeat
}

}  // namespace
