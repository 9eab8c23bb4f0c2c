// A module file dropped on the window, in this process with SDL's dummy
// display and audio: the program leaves through its own exit path, a fresh
// machine powers on, and the new module's samples are uploaded to its card.
// A file that cannot play leaves the first module playing.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "host/shared/module_file.h"
#include "host/shared/program_load.h"
#include "host/window/sdl_library.h"
#include "host/window/window_session.h"
#include "module/module_format.h"
#include "tests/support/run_demo.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr uint16_t pit_control_port = 0x43;
constexpr uint16_t pit_channel0_port = 0x40;
constexpr uint16_t dram_data_port = 0x210 + 0x107;

struct Access {
  uint16_t port;
  uint16_t value;
};

// Every port the program writes on one machine, in order.
class WriteRecorder : public pc::PortObserver {
 public:
  void on_port_access(pc::PortDirection direction, int, uint16_t port, uint16_t value) override {
    if (direction != pc::PortDirection::out) return;
    std::lock_guard guard(mutex_);
    writes_.push_back({port, value});
  }
  std::vector<Access> writes() {
    std::lock_guard guard(mutex_);
    return writes_;
  }
  // The values written to one port, in order.
  std::vector<uint8_t> values_to(uint16_t port) {
    std::vector<uint8_t> values;
    for (const Access& a : writes()) if (a.port == port) values.push_back(static_cast<uint8_t>(a.value));
    return values;
  }

 private:
  std::mutex mutex_;
  std::vector<Access> writes_;
};

// The first bytes of the first sample that the loader uploads (more than two
// words long), as the file holds them.
std::vector<uint8_t> first_uploaded_sample(const std::vector<uint8_t>& file, uint16_t channels, size_t count) {
  uint8_t highest = 0;
  for (size_t i = 0; i < order_table_entries; ++i) highest = std::max(highest, file[order_offset_31_sample_layout + i]);
  size_t offset = module_header_bytes + (highest + 1u) * size_t{pattern_bytes_per_channel} * channels;
  for (unsigned s = 0; s < samples_in_31_sample_layout; ++s) {
    const uint8_t* header = &file[sample_header_offset + s * sample_header_bytes];
    const size_t words = (header[sample_field::length] << 8) | header[sample_field::length + 1];
    if (words > 2) return std::vector<uint8_t>(file.begin() + offset, file.begin() + offset + count);
    offset += 2 * words;
  }
  return {};
}

class WindowDrop : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    host::load_program_image(nullptr);
  }
  void TearDown() override {
    host::quit_sdl();
    host::load_program_image(nullptr);
  }

  // The window on this thread (as in the program: SDL keeps what it needs of
  // a thread until the thread ends), `script` beside it; the window is closed
  // when the script is done.
  int run(const std::function<void()>& script) {
    std::thread beside([&] {
      script();
      push_quit();
    });
    const int code = host::run_windowed(host::WindowSettings{}, "", [this](pc::Machine& machine) {
      auto recorder = std::make_unique<WriteRecorder>();
      machine.bus().set_observer(recorder.get());
      std::lock_guard guard(mutex_);
      recorders_.push_back(std::move(recorder));
    });
    beside.join();
    return code;
  }

  // Waits (at most 20 s) until the n-th machine's program has written to the
  // card's memory and the timer has run for a while.
  WriteRecorder* playing(size_t n) {
    const auto give_up = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < give_up) {
      WriteRecorder* recorder = nullptr;
      {
        std::lock_guard guard(mutex_);
        if (recorders_.size() >= n) recorder = recorders_[n - 1].get();
      }
      if (recorder && recorder->writes().size() > 20000) return recorder;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return nullptr;
  }
  size_t machines() {
    std::lock_guard guard(mutex_);
    return recorders_.size();
  }

  static void push(SDL_Event& event) {
    ASSERT_TRUE(host::sdl.SDL_PushEvent) << "the window never opened";
    ASSERT_EQ(host::sdl.SDL_PushEvent(&event), 1);
  }
  static void push_drop(const fs::path& file) {
    SDL_Event event{};
    event.type = SDL_DROPFILE;
    event.drop.file = strdup(file.c_str());  // the host frees it with SDL_free (SDL's allocator is malloc's)
    push(event);
  }
  static void push_quit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    push(event);
  }

  std::mutex mutex_;
  std::vector<std::unique_ptr<WriteRecorder>> recorders_;
};

TEST_F(WindowDrop, LeavesThroughTheExitPathAndStartsTheNewModuleAfresh) {
  const std::vector<uint8_t> module = test::read_file(COMPARISON_MODULE);
  WriteRecorder* first = nullptr;
  WriteRecorder* second = nullptr;
  EXPECT_EQ(run([&] {
              if (!(first = playing(1))) return;
              push_drop(COMPARISON_MODULE);
              second = playing(2);
            }),
            0);
  ASSERT_TRUE(first) << "the first program did not get going";
  ASSERT_TRUE(second) << "no second machine played";
  EXPECT_EQ(machines(), 2u);

  // The first program restored the BIOS's rate (control word, then 0, 0) on
  // its way out, after its own 1 kHz start.
  const std::vector<Access> before = first->writes();
  size_t restored = 0;
  for (size_t i = 0; i + 2 < before.size(); ++i)
    if (before[i].port == pit_control_port && before[i].value == 0x36 && before[i + 1].port == pit_channel0_port &&
        before[i + 1].value == 0 && before[i + 2].port == pit_channel0_port && before[i + 2].value == 0)
      restored = i;
  EXPECT_GT(restored, 0u) << "no timer_stop in the first machine's writes";

  // Each machine's card got its own module's samples, from a fresh start.
  const std::vector<uint8_t> carried_song = test::read_file(std::string(DEMO_SOURCE_DIR) + "/data/song.mod");
  const std::vector<uint8_t> first_upload = first->values_to(dram_data_port);
  const std::vector<uint8_t> second_upload = second->values_to(dram_data_port);
  ASSERT_GE(first_upload.size(), 64u);
  ASSERT_GE(second_upload.size(), 64u);
  EXPECT_TRUE(std::vector<uint8_t>(second_upload.begin(), second_upload.begin() + 64) ==
              first_uploaded_sample(module, 6, 64));
  // The first machine played the carried module; only the song's first
  // sample is known here.
  if (CARRIES_THE_SONG) {
    EXPECT_TRUE(std::vector<uint8_t>(first_upload.begin(), first_upload.begin() + 64) ==
                first_uploaded_sample(carried_song, 4, 64));
  }
  // The second start-up began as the first did: the card's reset.
  const std::vector<Access> after = second->writes();
  ASSERT_GE(after.size(), 8u);
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(after[i].port, before[i].port) << i;
}

TEST_F(WindowDrop, AFileThatCannotPlayLeavesTheModulePlaying) {
  const fs::path notes = test::fresh_folder("drop-refused") / "notes.txt";
  {
    std::FILE* f = std::fopen(notes.c_str(), "w");
    std::fputs("not a module at all", f);
    std::fclose(f);
  }
  bool played = false;
  EXPECT_EQ(run([&] {
              if (!(played = playing(1))) return;
              push_drop(notes);
              std::this_thread::sleep_for(std::chrono::milliseconds(500));
            }),
            0);
  EXPECT_TRUE(played);
  EXPECT_EQ(machines(), 1u);
}

}  // namespace
