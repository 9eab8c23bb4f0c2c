#include <gtest/gtest.h>

#include <vector>

#include "pc/machine.h"
#include "pc/machine_fault.h"
#include "tests/support/case_names.h"

namespace {

void program_pit(pc::Machine& m, uint16_t divisor) {
  m.bus().out8(0x43, 0x36);
  m.bus().out8(0x40, static_cast<uint8_t>(divisor));
  m.bus().out8(0x40, static_cast<uint8_t>(divisor >> 8));
}

TEST(Timer, BiosRateIsDivisor65536AndTheBiosCountsTicks) {
  pc::Machine m;
  m.run_for(pc::time_units_per_second * 10);
  // 18.2065 Hz for ten seconds.
  EXPECT_EQ(m.timer_interrupts(), 182u);
  EXPECT_EQ(m.bios().tick_count(), 182u);
  EXPECT_EQ(m.pic().end_of_interrupt_count(), 182u);  // the BIOS acknowledges each one
}

struct RateCase {
  uint16_t divisor;
  uint64_t interrupts_per_10_seconds;
};

class TimerRate : public ::testing::TestWithParam<RateCase> {};

TEST_P(TimerRate, InterruptsFollowTheDivisorExactly) {
  pc::Machine m;
  program_pit(m, GetParam().divisor);
  // The control word restarts the channel: the new divisor counts at once.
  m.run_interrupts(1);
  const pc::Time start = m.now();
  m.run_until(start + pc::time_units_per_second * 10);
  EXPECT_EQ(m.timer_interrupts() - 1, GetParam().interrupts_per_10_seconds);
}

INSTANTIATE_TEST_SUITE_P(Divisors, TimerRate,
                         ::testing::Values(RateCase{1193, 10001},  // 1000.15 Hz
                                           RateCase{0, 182}, RateCase{11932, 999}),
    [](const auto& i) { return test::case_name("divisor", i.param.divisor); });

// A control word restarts the channel: its count runs from the write, on the
// next input clock, whatever was left of the period before. A count written
// alone waits for the running period to end.
struct RestartCase {
  const char* what;
  pc::Time written_at;    // time units after power-on
  bool control_word;
  pc::Time first_irq_at;  // time units after power-on
};

class TimerRestart : public ::testing::TestWithParam<RestartCase> {};

TEST_P(TimerRestart, FirstInterruptAtTheNewRate) {
  const RestartCase& c = GetParam();
  pc::Machine m;
  m.run_until(c.written_at);
  const uint64_t before = m.timer_interrupts();
  if (c.control_word) m.bus().out8(0x43, 0x36);
  m.bus().out8(0x40, 1193 & 0xFF);
  m.bus().out8(0x40, 1193 >> 8);
  m.run_interrupts(1);
  EXPECT_EQ(m.timer_interrupts(), before + 1);
  EXPECT_EQ(m.now(), c.first_irq_at);
  m.run_interrupts(1);
  EXPECT_EQ(m.now(), c.first_irq_at + 1193 * pc::time_units_per_pit_clock);
}

constexpr pc::Time clock_units = pc::time_units_per_pit_clock;
INSTANTIATE_TEST_SUITE_P(
    Writes, TimerRestart,
    ::testing::Values(RestartCase{"ControlWordAtPowerOn", 0, true, 1193 * clock_units},
                      RestartCase{"ControlWordOnAClock", 1000 * clock_units, true, (1000 + 1193) * clock_units},
                      RestartCase{"ControlWordBetweenClocks", 1000 * clock_units + 5, true, (1000 + 1193) * clock_units},
                      RestartCase{"CountAloneWaitsForThePeriodEnd", 1000 * clock_units, false, 65536 * clock_units}),
    [](const ::testing::TestParamInfo<RestartCase>& c) { return std::string(c.param.what); });

TEST(Timer, ControlWordHoldsTheChannelUntilItsCount) {
  pc::Machine m;
  m.bus().out8(0x43, 0x36);
  m.run_until(70000 * pc::time_units_per_pit_clock);  // past the BIOS period's end
  EXPECT_EQ(m.timer_interrupts(), 0u);
  m.bus().out8(0x40, 0);
  m.bus().out8(0x40, 0);
  m.run_interrupts(1);
  EXPECT_EQ(m.now(), (70000 + 65536) * pc::time_units_per_pit_clock);
}

TEST(Timer, LatchCommandLeavesTheChannelRunning) {
  pc::Machine m;
  m.bus().out8(0x43, 0x00);  // channel 0, latch the count
  m.run_interrupts(1);
  EXPECT_EQ(m.now(), 65536 * pc::time_units_per_pit_clock);
}

TEST(Vectors, ProgramHandlerInstalledChainedAndRestored) {
  pc::Machine m;
  const uint32_t bios = m.vector(pc::timer_vector);
  EXPECT_EQ(bios, pc::bios_timer_handler_far);
  int mine = 0;
  m.handlers().install(0x12340100, [&] {
    ++mine;
    if (mine % 2 == 0) {
      m.call_far(bios);  // chain: the BIOS counts and acknowledges
    } else {
      m.bus().out8(0x20, 0x20);
    }
  });
  m.set_vector(pc::timer_vector, 0x12340100);
  m.run_interrupts(10);
  EXPECT_EQ(mine, 10);
  EXPECT_EQ(m.bios().tick_count(), 5u);
  m.set_vector(pc::timer_vector, bios);
  m.run_interrupts(3);
  EXPECT_EQ(mine, 10);
  EXPECT_EQ(m.bios().tick_count(), 8u);
}

TEST(Vectors, JumpToNothingIsAFault) {
  pc::Machine m;
  m.set_vector(pc::timer_vector, 0xDEAD0000);
  EXPECT_THROW(m.run_interrupts(1), pc::MachineFault);
}

TEST(InterruptController, NoSecondDeliveryWhileInServiceAndOneRequestRemembered) {
  pc::Machine m;
  program_pit(m, 1193);
  int calls = 0;
  bool acknowledge = false;
  m.handlers().install(0x12340100, [&] {
    ++calls;
    if (acknowledge) m.bus().out8(0x20, 0x20);
  });
  m.set_vector(pc::timer_vector, 0x12340100);
  m.run_interrupts(1);
  EXPECT_EQ(calls, 1);
  // Never acknowledged: the next periods stay one pending request.
  m.run_for(pc::time_units_per_second / 100);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(m.pic().irq0_pending());
  acknowledge = true;
  m.bus().out8(0x20, 0x20);
  m.run_interrupts(1);
  EXPECT_EQ(calls, 2);
}

TEST(InterruptFlag, ClearedFlagHoldsTheRequestUntilSet) {
  pc::Machine m;
  int calls = 0;
  m.handlers().install(0x12340100, [&] {
    ++calls;
    EXPECT_FALSE(m.interrupt_flag());  // cleared on entry
    m.enable_interrupts();
    EXPECT_TRUE(m.interrupt_flag());
    m.bus().out8(0x20, 0x20);
  });
  m.set_vector(pc::timer_vector, 0x12340100);
  m.disable_interrupts();
  m.run_for(pc::time_units_per_second);
  EXPECT_EQ(calls, 0);
  m.enable_interrupts();  // the held request comes at once
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(m.interrupt_flag());  // the handler's iret restored the foreground's flag
}

// Counts frames and the times at which they were asked for.
class FrameCounter : public pc::SoundDevice {
 public:
  pc::Time period = 20 * pc::time_units_per_gf1_voice_slot;
  uint64_t frames = 0;
  pc::Time frame_period() const override { return period; }
  void render(int16_t* out, size_t count) override {
    for (size_t i = 0; i < count; ++i) {
      out[2 * i] = static_cast<int16_t>(frames);
      out[2 * i + 1] = 0;
      ++frames;
    }
  }
};

class Collect : public pc::AudioSink {
 public:
  std::vector<int16_t> samples;
  void on_frames(const int16_t* interleaved, size_t frames) override {
    samples.insert(samples.end(), interleaved, interleaved + 2 * frames);
  }
};

TEST(SoundClock, TwentyVoicesGive30870FramesASecondWithoutDrift) {
  pc::Machine m;
  FrameCounter card;
  Collect sink;
  m.attach_sound_card(0x210, nullptr, &card);
  m.set_audio_sink(&sink);
  for (int i = 0; i < 3600; ++i) m.run_for(pc::time_units_per_second);
  EXPECT_EQ(card.frames, 30870u * 3600);
  EXPECT_EQ(sink.samples.size(), 2 * card.frames);
  for (size_t i = 0; i < 1000; ++i) ASSERT_EQ(sink.samples[2 * i], static_cast<int16_t>(i));
}

// A card whose output is the last byte written to its ports: each frame shows
// which writes came before it.
class LevelCard : public pc::PortDevice, public pc::SoundDevice {
 public:
  static constexpr pc::Time period = 65536 * pc::time_units_per_pit_clock / 4;  // 4 frames a BIOS tick
  uint8_t level = 0;
  uint8_t in8(uint16_t) override { return level; }
  void out8(uint16_t, uint8_t value) override { level = value; }
  pc::Time frame_period() const override { return period; }
  void render(int16_t* out, size_t count) override {
    for (size_t i = 0; i < count; ++i) out[2 * i] = out[2 * i + 1] = level;
  }
};

// Notes, at each end of interrupt, how many frames the sink holds.
class FramesAtEoi : public pc::PortObserver {
 public:
  explicit FramesAtEoi(const Collect& sink) : sink_(sink) {}
  std::vector<size_t> frames;
  void on_port_access(pc::PortDirection, int, uint16_t port, uint16_t) override {
    if (port == 0x20) frames.push_back(sink_.samples.size() / 2);
  }

 private:
  const Collect& sink_;
};

// Frame j stands at time (j + 1) * period and interrupt k at 4 * k * period:
// a write at an interrupt reaches the frame at the same time, a write from
// outside only the frames after the machine's present.
TEST(SoundClock, WritesTakeEffectForTheFramesAfterTheirTime) {
  pc::Machine m;
  LevelCard card;
  Collect sink;
  m.attach_sound_card(0x210, &card, &card);
  m.set_audio_sink(&sink);
  m.handlers().install(0x12340100, [&] {
    m.bus().out8(0x210, static_cast<uint8_t>(m.timer_interrupts()));
    m.bus().out8(0x20, 0x20);
  });
  m.set_vector(pc::timer_vector, 0x12340100);
  m.run_until(40 * LevelCard::period);
  ASSERT_EQ(sink.samples.size(), 2u * 40);
  for (size_t j = 0; j < 40; ++j) EXPECT_EQ(sink.samples[2 * j], static_cast<int16_t>((j + 1) / 4)) << "frame " << j;

  m.bus().out8(0x210, 99);  // at the time of frame 39, which is made already
  m.run_for(2 * LevelCard::period);
  ASSERT_EQ(sink.samples.size(), 2u * 42);
  EXPECT_EQ(sink.samples[2 * 39], 10);
  EXPECT_EQ(sink.samples[2 * 40], 99);
  EXPECT_EQ(sink.samples[2 * 41], 99);
}

// Whoever watches the bus sees the output as it stands at each access: at
// interrupt k's end of interrupt the frames before its time, 4 * k - 1.
TEST(SoundClock, AnObserverSeesTheFramesBeforeEachAccess) {
  pc::Machine m;
  LevelCard card;
  Collect sink;
  FramesAtEoi observer(sink);
  m.attach_sound_card(0x210, &card, &card);
  m.set_audio_sink(&sink);
  m.bus().set_observer(&observer);
  m.run_interrupts(6);
  m.bus().set_observer(nullptr);
  EXPECT_EQ(observer.frames, (std::vector<size_t>{3, 7, 11, 15, 19, 23}));
}

TEST(Memory, VectorTableHoldsOffsetThenSegment) {
  pc::Machine m;
  m.set_vector(8, 0x1234ABCD);
  EXPECT_EQ(m.memory().read16(0x20), 0xABCD);
  EXPECT_EQ(m.memory().read16(0x22), 0x1234);
}

TEST(Bus, EmptyPortsReadAllOnes) {
  pc::Machine m;
  EXPECT_EQ(m.bus().in8(0x300), 0xFF);
  EXPECT_EQ(m.bus().in16(0x300), 0xFFFF);
  m.bus().out8(0x300, 1);  // ignored
}

TEST(Vga, ModeSetClearsTheScreenAndLoadsTheDefaultPalette) {
  pc::Machine m;
  m.memory().write8(0xA0000 + 1234, 7);
  m.bus().out8(0x3C8, 119);
  m.bus().out8(0x3C9, 1);
  m.bus().out8(0x3C9, 2);
  m.bus().out8(0x3C9, 3);
  m.set_video_mode(0x13);
  EXPECT_EQ(m.memory().read8(0xA0000 + 1234), 0);
  EXPECT_EQ(m.vga().mode(), 0x13);
  EXPECT_EQ(m.bios().video_mode(), 0x13);
  const pc::Rgb6 band = m.vga().dac()[119], background = m.vga().dac()[240];
  EXPECT_EQ((std::vector<int>{band.r, band.g, band.b}), (std::vector<int>{7, 28, 0}));
  EXPECT_EQ((std::vector<int>{background.r, background.g, background.b}), (std::vector<int>{11, 16, 11}));
}

TEST(Vga, DefaultPaletteKeyEntries) {
  const auto p = pc::vga_default_palette();
  struct Entry {
    int index, r, g, b;
  };
  for (const Entry e : {Entry{0, 0, 0, 0}, Entry{6, 42, 21, 0}, Entry{15, 63, 63, 63}, Entry{16, 0, 0, 0},
                        Entry{31, 63, 63, 63}, Entry{32, 0, 0, 63}, Entry{40, 63, 0, 0}, Entry{55, 0, 16, 63},
                        Entry{56, 31, 31, 63}, Entry{247, 11, 12, 16}, Entry{248, 0, 0, 0}}) {
    EXPECT_EQ(p[e.index].r, e.r) << e.index;
    EXPECT_EQ(p[e.index].g, e.g) << e.index;
    EXPECT_EQ(p[e.index].b, e.b) << e.index;
  }
  EXPECT_EQ(pc::vga_scale_6_to_8(63), 255);
  EXPECT_EQ(pc::vga_scale_6_to_8(42), 170);
}

}  // namespace
