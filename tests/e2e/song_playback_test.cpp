// The carried song as the real program plays it on the emulated PC, paced as
// capture mode paces it (70 frame-loop iterations per emulated second, a key
// after the set time): what is heard, when, and where the song goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "driver/program.h"
#include "host/shared/powered_pc.h"
#include "player/song_state.h"
#include "tests/support/carried_song.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/run_demo.h"

namespace {

constexpr uint64_t frames_per_second = 70;

// A voice that a start pass started after a restart.
struct Start {
  uint8_t voice;
  uint16_t command;    // its channel's effect at the time
  int faded_volume;    // the card's 12-bit volume when phase 5 stopped it
};

// One timer interrupt as the player met it: the song's state as the previous
// interrupt left it, and the voices that this interrupt's start pass started.
struct Interrupt {
  pc::Time time;
  uint64_t audio_frames;  // output frames produced before this interrupt
  uint16_t ms_since_tick, order_pos, row, tick_countdown, speed;
  std::vector<Start> started;
};

class Playback : public pc::PortObserver, public pc::AudioSink {
 public:
  explicit Playback(double seconds) {
    test::reset_system_records();
    pc::Machine& m = pc_.machine;
    m.bus().set_observer(this);
    m.set_audio_sink(this);
    const pc::Time end = static_cast<pc::Time>(seconds * pc::time_units_per_second);
    uint64_t frame = 0;
    pc_.door.set_keystroke_hook([&, end] {
      ++frame;
      m.run_until(std::min(pc::time_of(frame, frames_per_second), end));
      if (m.now() >= end && m.bios().keys_waiting() == 0) m.bios().push_key(host::host_end_key);
    });
    program_main();
    pc_.door.set_keystroke_hook(nullptr);
    m.bus().set_observer(nullptr);
    m.set_audio_sink(nullptr);
    rate = host::sound_rate_hz(m);
    exit_code = m.dos().return_code().value_or(-1);
  }

  void on_port_access(pc::PortDirection direction, int width, uint16_t port, uint16_t value) override {
    if (direction != pc::PortDirection::out || width != 8) return;
    pc::Machine& m = pc_.machine;
    if (port == 0x20 && value == 0x20 && m.timer_interrupts() != last_interrupt_) {
      last_interrupt_ = m.timer_interrupts();
      interrupts.push_back({m.now(), audio.size() / 2, song.ms_since_tick, song.order_pos, song.row,
                            song.tick_countdown, song.speed, {}});
      stopped_ = 0;
    } else if (port == 0x312) {
      voice_ = static_cast<uint8_t>(value);
    } else if (port == 0x313) {
      register_ = static_cast<uint8_t>(value);
    } else if (port == 0x315 && register_ == 0x00 && !interrupts.empty()) {
      // A restart stops the voice first and starts it in the start pass.
      const uint32_t bit = 1u << voice_;
      if (value == 3 && !(stopped_ & bit)) {
        stopped_ |= bit;
        faded_[voice_] = m.gf1().voice(voice_).volume;
      } else if (value != 3 && (stopped_ & bit)) {
        interrupts.back().started.push_back({voice_, song.channels[voice_ & 7].command, faded_[voice_]});
      }
    }
  }
  void on_frames(const int16_t* interleaved, size_t frames) override {
    audio.insert(audio.end(), interleaved, interleaved + 2 * frames);
  }

  std::vector<Interrupt> interrupts;
  std::vector<int16_t> audio;  // left, right
  int rate = 0;
  int exit_code = -1;

 private:
  host::PoweredPc pc_;
  uint64_t last_interrupt_ = ~0ull;
  uint8_t voice_ = 0, register_ = 0;
  uint32_t stopped_ = 0;
  int faded_[32] = {};
};

class SongPlayback : public ::testing::Test {
 protected:
  // Past the carried song's end, into its second pass.
  static void SetUpTestSuite() {
    if (CARRIES_THE_SONG) run_ = new Playback(150);
  }
  static void TearDownTestSuite() { delete run_; }
  void SetUp() override { SKIP_UNLESS_THE_SONG_IS_CARRIED(); }
  static Playback* run_;

  // The interrupts at which the player ran a tick.
  static std::vector<size_t> ticks() {
    std::vector<size_t> out;
    for (size_t k = 0; k + 1 < run_->interrupts.size(); ++k)
      if (run_->interrupts[k + 1].ms_since_tick == 0) out.push_back(k);
    return out;
  }
  static int16_t sample(size_t frame, int side) { return run_->audio[2 * frame + side]; }
};
Playback* SongPlayback::run_ = nullptr;

TEST_F(SongPlayback, ExitsWithCodeZero) { EXPECT_EQ(run_->exit_code, 0); }

TEST_F(SongPlayback, SilentBeforeTheFirstTickAndHeardFromItsPhaseFive) {
  const std::vector<size_t> t = ticks();
  ASSERT_FALSE(t.empty());
  EXPECT_EQ(t.front(), 20u) << "the 21st interrupt after timer_start";
  const size_t phase5 = t.front() + 5;
  const uint64_t first_voiced = run_->interrupts[phase5].audio_frames;
  size_t first_sound = 0;
  while (first_sound < run_->audio.size() / 2 && sample(first_sound, 0) == 0 && sample(first_sound, 1) == 0)
    ++first_sound;
  EXPECT_EQ(first_sound, first_voiced) << "the first frame after phase 5's writes";
  EXPECT_FALSE(run_->interrupts[phase5].started.empty());
}


TEST_F(SongPlayback, NotesStartFiveMillisecondsAfterARowTickOrAtARetriggerOrDelay) {
  const std::vector<size_t> t = ticks();
  const std::set<size_t> tick_set(t.begin(), t.end());
  size_t starts = 0, on_row_ticks = 0;
  for (size_t k = 5; k < run_->interrupts.size(); ++k) {
    for (const Start& s : run_->interrupts[k].started) {
      ++starts;
      ASSERT_TRUE(tick_set.count(k - 5)) << "a start at interrupt " << k << " without a tick 5 before";
      const Interrupt& after_tick = run_->interrupts[k - 4];
      const bool row_tick = after_tick.tick_countdown == after_tick.speed;
      on_row_ticks += row_tick;
      const uint8_t x = static_cast<uint8_t>(s.command >> 12);
      if (!row_tick) {
        EXPECT_TRUE((s.command & 0xFF) == 0xE && (x == 0x9 || x == 0xD))
            << "voice " << int(s.voice) << " started between rows with effect " << std::hex << s.command;
      }
    }
  }
  EXPECT_GT(starts, 500u);
  RecordProperty("note_starts", static_cast<int>(starts));
  RecordProperty("on_row_ticks", static_cast<int>(on_row_ticks));
}

TEST_F(SongPlayback, PlaysEveryOrderInTurnAndContinuesAtOrderZero) {
  std::vector<uint16_t> fetched;  // order_pos after each fetch: the order played + 1
  for (size_t k = 1; k < run_->interrupts.size(); ++k)
    if (run_->interrupts[k].order_pos != run_->interrupts[k - 1].order_pos)
      fetched.push_back(run_->interrupts[k].order_pos);
  ASSERT_GE(fetched.size(), 18u) << "the song did not come round within the run";
  for (uint16_t i = 0; i < 16; ++i) EXPECT_EQ(fetched[i], i + 1) << "fetch " << i;
  EXPECT_EQ(fetched[16], 1) << "after order 15 the song goes on at order 0";
  EXPECT_EQ(fetched[17], 2);
}

TEST_F(SongPlayback, NeverClipsAndRestartsAreFadedOutFirst) {
  int peak = 0;
  for (int16_t v : run_->audio) peak = std::max(peak, std::abs(static_cast<int>(v)));
  EXPECT_LT(peak, 32767);

  // Every frame's largest step between neighbouring frames, one side or the other.
  const size_t frames = run_->audio.size() / 2;
  auto step = [&](size_t f) {
    return std::max(std::abs(sample(f, 0) - sample(f - 1, 0)), std::abs(sample(f, 1) - sample(f - 1, 1)));
  };
  std::vector<bool> restart_instant(frames, false);
  int loudest_fade = 0, largest_step_at_restarts = 0;
  for (const Interrupt& i : run_->interrupts) {
    if (i.started.empty() || i.audio_frames + 3 >= frames) continue;
    for (const Start& s : i.started) loudest_fade = std::max(loudest_fade, s.faded_volume);
    // The frames on both sides of the moment the voices were moved and started.
    for (size_t f = i.audio_frames; f < i.audio_frames + 3; ++f) {
      restart_instant[f] = true;
      largest_step_at_restarts = std::max(largest_step_at_restarts, step(f));
    }
  }
  int largest_step_elsewhere = 0;
  for (size_t f = 1; f < frames; ++f)
    if (!restart_instant[f]) largest_step_elsewhere = std::max(largest_step_elsewhere, step(f));
  RecordProperty("peak", peak);
  RecordProperty("loudest_volume_at_a_restart", loudest_fade);
  RecordProperty("largest_step_at_restarts", largest_step_at_restarts);
  RecordProperty("largest_step_elsewhere", largest_step_elsewhere);
  // Phase 4's millisecond of fade brings a voice from up to 0xDF8 (unity
  // gain) below 0x800 (-48 dB) before phase 5 moves it.
  EXPECT_LT(loudest_fade, 0x800);
  EXPECT_LE(largest_step_at_restarts, largest_step_elsewhere) << "no click stands out of the music";
}

// The same start through the demo program's capture mode, from its files: the
// WAV is silent until the frame after the first phase 5 (the 26th interrupt
// after the timer was reprogrammed, as the port trace shows), about 26 ms
// after the start, and sounds from there on.
TEST(SongCapture, TheWavIsSilentUntilTheFirstPhaseFiveAndSoundsAfterIt) {
  SKIP_UNLESS_THE_SONG_IS_CARRIED();
  const std::filesystem::path dir = test::fresh_folder("song-capture");
  const test::DemoRun run = test::run_demo("--capture '" + dir.string() + "' --seconds 3 --no-frames --trace-ports");
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;

  std::ifstream trace(dir / "ports.log");
  std::string line;
  long programmed = -1, first_frequency = -1;
  while (std::getline(trace, line) && first_frequency < 0) {
    std::istringstream fields(line);
    long interrupts = 0;
    std::string access, port, value;
    fields >> interrupts >> access >> port >> value;
    if (access == "o8" && port == "0040" && value == "04") programmed = interrupts;
    // Register select 0x01 (frequency) comes first in phase 5.
    if (programmed >= 0 && access == "o8" && port == "0313" && value == "01") first_frequency = interrupts;
  }
  ASSERT_GE(programmed, 0);
  EXPECT_EQ(first_frequency, programmed + 26);

  // Start-up runs before any time passes and its control word restarts the
  // timer: from there one interrupt every 1193 clocks.
  ASSERT_EQ(programmed, 0);
  const test::Wav wav = test::read_wav(dir / "audio.wav");
  ASSERT_GT(wav.rate, 0);
  const uint64_t clocks = static_cast<uint64_t>(first_frequency - programmed) * 1193ull;
  const size_t phase5 = static_cast<size_t>(clocks * wav.rate / pc::pit_clocks_per_second);
  const size_t frames = wav.samples.size() / 2;
  ASSERT_GT(frames, phase5 + wav.rate);
  for (size_t f = 0; f + 1 < phase5; ++f) ASSERT_EQ(wav.samples[2 * f] | wav.samples[2 * f + 1], 0) << "frame " << f;
  size_t first_sound = 0;
  while (first_sound < frames && (wav.samples[2 * first_sound] | wav.samples[2 * first_sound + 1]) == 0) ++first_sound;
  EXPECT_LE(first_sound, static_cast<size_t>(wav.rate * 30 / 1000)) << "the music starts within 30 ms";
  // From there on every quarter second has sound in it.
  const size_t quarter = static_cast<size_t>(wav.rate / 4);
  for (size_t from = phase5 + 2; from + quarter <= frames; from += quarter) {
    const bool heard = std::any_of(wav.samples.begin() + 2 * from, wav.samples.begin() + 2 * (from + quarter),
                                   [](int16_t v) { return v != 0; });
    EXPECT_TRUE(heard) << "silent from frame " << from;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
