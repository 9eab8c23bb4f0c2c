// The timer service on the emulated PC: the handler installed behind vector
// 08h, ticks and phases counted in real timer interrupts, the BIOS handler
// chained, and everything put back at the end.
#include "player/timer_service.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "card/gus.h"
#include "pc/bios.h"
#include "tests/player/card_sequence.h"
#include "tests/player/pattern_memory.h"
#include "tests/player/player_records.h"
#include "tests/support/machine_fixture.h"

namespace {

using test::PortAccess;

// Every port access on the bus, in order, whoever decodes it.
class BusLog : public pc::PortObserver {
 public:
  void on_port_access(pc::PortDirection direction, int width, uint16_t port, uint16_t value) override {
    accesses.push_back({static_cast<char>(direction), width, port, value});
  }
  std::vector<PortAccess> accesses;
};

enum class Did { idle, tick, phase4, phase5 };

const char* name(Did d) {
  switch (d) {
    case Did::tick: return "tick";
    case Did::phase4: return "phase 4";
    case Did::phase5: return "phase 5";
    default: return "idle";
  }
}

struct Interrupt {
  Did did;
  bool bios_ran;
  std::vector<PortAccess> accesses;
};

class TimerService : public test::MachineFixture {
 protected:
  void SetUp() override {
    test::reset_player_records();
    gus_port = 0x210;
    song.song_length = 1;
    song.pattern_seg = test::pattern_paragraph;
    song_reset();
    machine().bus().set_observer(&log_);
  }
  void TearDown() override { machine().bus().set_observer(nullptr); }

  // Whole PIT clocks from `t` to now, a part of one counted as one.
  uint64_t clocks_since(pc::Time t) {
    return (machine().now() - t + pc::time_units_per_pit_clock - 1) / pc::time_units_per_pit_clock;
  }

  // One timer interrupt, and what it did.
  Interrupt run_one() {
    log_.accesses.clear();
    const uint32_t bios_ticks = machine().bios().tick_count();
    const size_t card_before = card_.accesses().size();
    machine().run_interrupts(1);
    const bool card_touched = card_.accesses().size() != card_before;
    Interrupt i{Did::idle, machine().bios().tick_count() != bios_ticks, log_.accesses};
    if (song.ms_since_tick == 0)
      i.did = Did::tick;
    else if (card_touched && song.ms_since_tick == 4)
      i.did = Did::phase4;
    else if (card_touched && song.ms_since_tick == (1u << song.channel_count))
      i.did = Did::phase5;
    else
      EXPECT_FALSE(card_touched) << "the card is touched only by phases 4 and 5";
    return i;
  }
  std::vector<Interrupt> run(int count) {
    std::vector<Interrupt> out;
    for (int k = 0; k < count; ++k) out.push_back(run_one());
    return out;
  }

  BusLog log_;
  test::RecorderInFront card_{machine().bus(), test::card_ports(), false};
};

TEST_F(TimerService, StartSavesTheVectorProgramsTheTimerAndSwitchesTheOutputOn) {
  song.channel_count = 4;
  for (Channel& c : song.channels) c.frequency = c.volume = 9;
  timer_start();
  const std::vector<PortAccess> expected = {
      test::out8(0x43, 0x36), test::out8(0x40, 0xA9), test::out8(0x40, 0x04), test::out8(0x210, 0x01)};
  EXPECT_EQ(log_.accesses, expected);
  EXPECT_EQ(song.old_timer_vector, pc::bios_timer_handler_far);
  EXPECT_EQ(machine().vector(pc::timer_vector), platform::far_address_of(timer_isr));
  EXPECT_NE(machine().vector(pc::timer_vector), pc::bios_timer_handler_far);
  EXPECT_EQ(song.tick_step, 214'748'364u);
  EXPECT_EQ(song.tick_accum, 0u);
  EXPECT_EQ(song.ms_since_tick, 20);
  EXPECT_EQ(song.bios_chain_countdown, 55);
  EXPECT_TRUE(machine().interrupt_flag());
  for (int c = 0; c < 8; ++c) {
    EXPECT_EQ(song.channels[c].frequency, c < 4 ? 0 : 9) << "channel " << c;
    EXPECT_EQ(song.channels[c].volume, c < 4 ? 0 : 9) << "channel " << c;
  }
  // The control word restarts the timer: the first interrupt at the new rate
  // comes 1193 clocks after the divisor's high byte.
  const pc::Time written = machine().now();
  machine().run_interrupts(1);
  EXPECT_EQ(machine().pit().divisor(), 1193u);
  EXPECT_EQ(clocks_since(written), 1193u);
}

TEST_F(TimerService, FirstTickOnThe21stInterruptThenPhasesOnThe25thAnd26th) {
  timer_start();
  const std::vector<Interrupt> seen = run(60);
  const std::map<int, Did> expected = {{21, Did::tick}, {25, Did::phase4}, {26, Did::phase5},
                                       {41, Did::tick}, {45, Did::phase4}, {46, Did::phase5}};
  for (int k = 1; k <= 60; ++k) {
    const auto e = expected.find(k);
    EXPECT_STREQ(name(seen[k - 1].did), name(e == expected.end() ? Did::idle : e->second)) << "interrupt " << k;
    // Every interrupt acknowledges the controller before anything else.
    ASSERT_FALSE(seen[k - 1].accesses.empty());
    EXPECT_EQ(seen[k - 1].accesses.front(), test::out8(0x20, 0x20)) << "interrupt " << k;
  }
}

TEST_F(TimerService, TheFirstTickFetchesOrderZero) {
  timer_start();
  machine().run_interrupts(20);
  EXPECT_EQ(song.order_pos, 0);
  EXPECT_EQ(song.row, 64);
  machine().run_interrupts(1);
  EXPECT_EQ(song.order_pos, 1);
  EXPECT_EQ(song.row, 1);
  EXPECT_EQ(song.tick_countdown, 6);
}

struct TempoCase {
  uint8_t bpm;
  std::vector<int> gaps;  // interrupts between ticks that occur
};

class TimerTempo : public TimerService, public ::testing::WithParamInterface<TempoCase> {};

// The tempo is set by the first row; from the second tick on every gap holds
// one phase 4 on its 4th and one phase 5 on its 5th interrupt.
TEST_P(TimerTempo, TicksComeAtTheTempoAndEachGapHoldsBothPhases) {
  const TempoCase& c = GetParam();
  test::put_cell(machine(), 0, 0, 0, {0, 0, 0xF, c.bpm});
  timer_start();
  const std::vector<Interrupt> seen = run(1200);
  std::vector<int> ticks;
  for (size_t k = 0; k < seen.size(); ++k)
    if (seen[k].did == Did::tick) ticks.push_back(static_cast<int>(k));
  ASSERT_GE(ticks.size(), 3u);
  EXPECT_EQ(ticks.front(), 20) << "the 21st interrupt";
  std::map<int, int> gaps;
  for (size_t t = 1; t < ticks.size(); ++t) {
    // The accumulator keeps its value across the change of rate, so the gap
    // right after it is shorter or longer than the steady ones.
    if (t >= 2) ++gaps[ticks[t] - ticks[t - 1]];
    for (int k = ticks[t - 1] + 1; k < ticks[t]; ++k) {
      const int after = k - ticks[t - 1];
      const Did want = after == 4 ? Did::phase4 : after == 5 ? Did::phase5 : Did::idle;
      ASSERT_STREQ(name(seen[k].did), name(want)) << "interrupt " << after << " after the tick at " << ticks[t - 1];
    }
  }
  std::vector<int> gap_lengths;
  for (const auto& [gap, count] : gaps) gap_lengths.push_back(gap);
  EXPECT_EQ(gap_lengths, c.gaps);
}

INSTANTIATE_TEST_SUITE_P(TimerService, TimerTempo,
                         ::testing::Values(TempoCase{125, {20}}, TempoCase{126, {20}}, TempoCase{127, {20}},
                                           TempoCase{128, {19, 20}}, TempoCase{255, {9, 10}},
                                           TempoCase{32, {83, 84}}),
                         [](const auto& p) { return "bpm_" + std::to_string(p.param.bpm); });

TEST_F(TimerService, ThePreviousHandlerRunsOnEvery55thInterruptWhateverItDid) {
  test::put_cell(machine(), 0, 0, 0, {0, 0, 0xF, 0xFF});  // 102 Hz: ticks and phases fall everywhere
  timer_start();
  const std::vector<Interrupt> seen = run(55 * 40);
  std::map<Did, int> chained;
  for (size_t k = 0; k < seen.size(); ++k) {
    const bool due = (k + 1) % 55 == 0;
    ASSERT_EQ(seen[k].bios_ran, due) << "interrupt " << k + 1;
    if (!due) continue;
    ++chained[seen[k].did];
    // The player's end of interrupt first, the BIOS's own one last, after all
    // of the player's work.
    EXPECT_EQ(seen[k].accesses.front(), test::out8(0x20, 0x20));
    EXPECT_EQ(seen[k].accesses.back(), test::out8(0x20, 0x20));
  }
  EXPECT_GT(chained[Did::tick], 0);
  EXPECT_GT(chained[Did::phase4], 0);
  EXPECT_GT(chained[Did::phase5], 0);
  EXPECT_GT(chained[Did::idle], 0);
  EXPECT_EQ(machine().bios().tick_count(), 40u);
}

TEST_F(TimerService, StopRestoresTimerAndVectorAndSilencesTwentyVoices) {
  song.channel_count = 8;
  timer_start();
  machine().run_interrupts(100);
  log_.accesses.clear();
  timer_stop();
  test::CardSequence expected;
  expected.add(test::out8(0x210, 0x03))
      .add(test::out8(0x43, 0x36))
      .add(test::out8(0x40, 0x00))
      .add(test::out8(0x40, 0x00));
  for (int v = 19; v >= 0; --v) expected.voice(static_cast<uint8_t>(v)).reg8(0x00, 3).reg8(0x0D, 3);
  EXPECT_EQ(log_.accesses, expected.accesses);
  EXPECT_EQ(machine().vector(pc::timer_vector), pc::bios_timer_handler_far);
  EXPECT_TRUE(machine().interrupt_flag());

  // From here on the BIOS alone serves the timer, at its own rate, the first
  // period counted from the divisor's high byte.
  const SongState after = song;
  const uint32_t bios_ticks = machine().bios().tick_count();
  const pc::Time written = machine().now();
  machine().run_interrupts(1);
  EXPECT_EQ(clocks_since(written), 65536u);
  machine().run_interrupts(2);
  EXPECT_EQ(machine().bios().tick_count(), bios_ticks + 3);
  EXPECT_EQ(machine().pit().divisor(), 65536u);
  EXPECT_TRUE(song == after);
}

TEST_F(TimerService, TickRateIsTheExactLongDivision) {
  const std::pair<uint16_t, uint32_t> cases[] = {
      {50, 214'748'364}, {12, 51'539'607}, {51, 219'043'332}, {102, 438'086'664},
      {0, 0},            {1, 4'294'967},    {999, 4'290'672'328}};
  for (const auto& [hz, step] : cases) {
    set_tick_rate(hz);
    EXPECT_EQ(song.tick_step, step) << hz << " Hz";
    EXPECT_EQ(song.tick_step, static_cast<uint32_t>((static_cast<uint64_t>(hz) << 32) / 1000)) << hz << " Hz";
  }
}

TEST_F(TimerService, SongResetPointsAtTheFirstOrderAndLeavesTheRest) {
  song = SongState{};
  song.break_row = 7;
  song.channels[2].volume = 5;
  SongState expected = song;
  song_reset();
  expected.row = 64;
  expected.order_pos = 0;
  expected.speed = 6;
  expected.tick_countdown = 1;
  EXPECT_TRUE(song == expected);
}

}  // namespace
