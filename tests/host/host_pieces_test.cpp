// The host's small pieces: trace lines, the 4:3 picture, keys, options.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/options.h"
#include "host/shared/key_table.h"
#include "host/shared/port_trace.h"
#include "host/window/keyboard.h"
#include "host/window/screen.h"

namespace {

// A line is the leading number, i or o with the width in bits, the port as four hex digits, and
// the value in lower-case hex padded to its width: 0x20 on 8 bits gives 20, 0xABCD on 16 gives
// abcd. The last case leads with a number above 32 bits, which must come out whole.
TEST(PortTraceLine, MatchesTheDocumentedNotation) {
  EXPECT_EQ(host::port_trace_line(21, pc::PortDirection::out, 8, 0x20, 0x20), "21 o8 0020 20");
  EXPECT_EQ(host::port_trace_line(0, pc::PortDirection::in, 16, 0x314, 0xABCD), "0 i16 0314 abcd");
  EXPECT_EQ(host::port_trace_line(123456789012, pc::PortDirection::in, 8, 0x210, 0xFF), "123456789012 i8 0210 ff");
}

TEST(FourByThree, CentresTheLargestPicture) {
  struct Case {
    int w, h, x, y, rw, rh;
  };
  // At 1920x1080 the height is the limit: 1080 * 4 / 3 = 1440 wide, and half of the 480 columns
  // left gives x = 240. At 1280x1024 the width is: 1280 * 3 / 4 = 960 high, and half of the 64
  // rows left gives y = 32.
  for (const Case c : {Case{960, 720, 0, 0, 960, 720}, Case{1920, 1080, 240, 0, 1440, 1080},
                       Case{1280, 1024, 0, 32, 1280, 960}, Case{320, 240, 0, 0, 320, 240}}) {
    const SDL_Rect r = host::four_by_three_in(c.w, c.h);
    EXPECT_EQ((std::vector<int>{r.x, r.y, r.w, r.h}), (std::vector<int>{c.x, c.y, c.rw, c.rh})) << c.w << "x" << c.h;
  }
}

// The high byte of a word is the keyboard's scan code and the low byte the character: A is scan
// code 1E with 'a' (61), hence 0x1E61.
TEST(Keys, LikeTheKeyboardInterruptStoresThem) {
  SDL_Keysym esc{SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, 0};
  SDL_Keysym a{SDL_SCANCODE_A, SDLK_a, 0, 0};
  SDL_Keysym space{SDL_SCANCODE_SPACE, SDLK_SPACE, 0, 0};
  SDL_Keysym shift{SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, 0, 0};
  SDL_Keysym f5{SDL_SCANCODE_F5, SDLK_F5, 0, 0};
  EXPECT_EQ(host::bios_key_for(esc), 0x011B);
  EXPECT_EQ(host::bios_key_for(a), 0x1E61);
  EXPECT_EQ(host::bios_key_for(space), 0x3920);
  EXPECT_FALSE(host::bios_key_for(shift));  // modifiers put nothing in the buffer
  EXPECT_TRUE(host::bios_key_for(f5));      // any other key still ends the program
}

// The browser's key names give the words the window gives for the same keys.
TEST(Keys, ABrowsersKeyGivesTheWindowsWord) {
  struct Case {
    const char* dom_code;
    uint8_t character;
    SDL_Scancode scancode;
    SDL_Keycode sym;
  };
  // Keys such as Escape and Enter come with character 0, so their low byte has to be found from
  // the key's name: Escape must still end in 1B.
  for (const Case c : {Case{"Escape", 0, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE}, Case{"KeyA", 'a', SDL_SCANCODE_A, SDLK_a},
                       Case{"Space", ' ', SDL_SCANCODE_SPACE, SDLK_SPACE}, Case{"Enter", 0, SDL_SCANCODE_RETURN, SDLK_RETURN},
                       Case{"Digit0", '0', SDL_SCANCODE_0, SDLK_0}, Case{"ArrowDown", 0, SDL_SCANCODE_DOWN, SDLK_DOWN},
                       Case{"F10", 0, SDL_SCANCODE_F10, SDLK_F10}, Case{"Backspace", 0, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE},
                       Case{"Tab", 0, SDL_SCANCODE_TAB, SDLK_TAB}}) {
    const SDL_Keysym key{c.scancode, c.sym, 0, 0};
    EXPECT_EQ(host::bios_key_for_code(c.dom_code, c.character), host::bios_key_for(key)) << c.dom_code;
  }
  EXPECT_EQ(host::bios_key_for_code("KeyA", 'A'), 0x1E41);  // the browser's character, shifted
  EXPECT_EQ(host::bios_key_for_code("F5", 0), 0x0000);      // outside the table: still a key
  // No key at all is a different answer from the zero word above, and callers have to keep the two
  // apart.
  for (const char* modifier : {"ShiftLeft", "ControlRight", "AltLeft", "MetaLeft", "CapsLock"})
    EXPECT_FALSE(host::bios_key_for_code(modifier, 0)) << modifier;
}

host::ParsedOptions parse(std::vector<std::string> words) {
  // The name goes in before any pointer is taken, because an insert can move the strings. They die
  // on return, so a result has to own the text it keeps.
  words.insert(words.begin(), "gf1torus");
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  return host::parse_options(static_cast<int>(argv.size()), argv.data());
}

TEST(Options, DefaultsAndCapture) {
  const auto windowed = parse({});
  ASSERT_TRUE(windowed.options);
  EXPECT_EQ(windowed.options->window.fps, 70);
  EXPECT_FALSE(windowed.options->capture);
  const auto capture = parse({"--capture", "out", "--seconds", "2.5", "--fps", "35", "--trace-ports", "--no-frames"});
  ASSERT_TRUE(capture.options);
  ASSERT_TRUE(capture.options->capture);
  const host::CaptureSettings& settings = *capture.options->capture;
  EXPECT_EQ(settings.dir, "out");
  EXPECT_DOUBLE_EQ(settings.seconds, 2.5);
  EXPECT_EQ(settings.fps, 35);
  EXPECT_TRUE(settings.trace_ports);
  EXPECT_TRUE(settings.no_frames);
  EXPECT_FALSE(settings.video);
  // A rate of 0 is accepted for the window, while a capture refuses it (see the usage errors
  // below). Muting is stored as volume 0.
  const auto muted = parse({"--fps", "0", "--fullscreen", "--mute"});
  ASSERT_TRUE(muted.options);
  EXPECT_EQ(muted.options->window.fps, 0);
  EXPECT_TRUE(muted.options->window.fullscreen);
  EXPECT_EQ(muted.options->window.volume_percent, 0);
}

TEST(Options, AModuleFileIsTheOneWordWithoutAnOption) {
  const auto parsed = parse({"--capture", "out", "--seconds", "2", "song.mod"});
  ASSERT_TRUE(parsed.options);
  EXPECT_EQ(parsed.options->module, "song.mod");
  // The 35 belongs to its option and must not be taken for a module file.
  EXPECT_FALSE(parse({"--fps", "35"}).options->module);
}

TEST(Options, UsageErrorsAreExitCode2) {
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"--trace-ports"}, {"--capture", "x"}, {"--capture", "x", "--seconds", "-1"},
        {"--fps", "-3"}, {"--capture", "x", "--seconds", "1", "--fps", "0"}, {"one.mod", "two.mod"}}) {
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    const auto parsed = parse(words);
    // Both captures end on every pass, since GoogleTest allows just one at a time per stream.
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(parsed.options) << words.front();
    EXPECT_EQ(parsed.exit_code, 2) << words.front();
  }
}

}  // namespace
