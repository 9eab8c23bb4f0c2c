// One look at the machine as it plays, taken by the host once a frame, as a
// debugger would: what the player's records hold, what the GF1 holds for each
// active voice, what the timer's interrupts did, and every port access since
// the last look. A plain record: every host fills it the same way
// (host/shared/machine_inspector.h) and shows or writes it
// (host/shared/snapshot_json.h). Taking it changes nothing in the machine.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace host {

// One pattern cell as a tracker shows it.
struct CellView {
  uint16_t period = 0;  // 0: no note
  uint8_t sample = 0;   // 0: no sample change
  uint8_t effect = 0;
  uint8_t parameter = 0;
  std::string note;     // "C-2", "A#1", "---" without a note, "???" off the table
};

struct PatternRowView {
  int row = 0;
  std::vector<CellView> cells;  // one per channel
};

// One channel of the player (player/song_state.h Channel).
struct ChannelView {
  uint16_t sample = 0;
  uint16_t period = 0;
  std::string note;
  uint16_t volume = 0;     // 0..63
  uint8_t effect = 0;      // the effect and parameter on its row
  uint8_t parameter = 0;
  uint16_t frequency = 0;  // the frequency control phase 5 writes
};

// One active voice of the GF1, in bytes of card memory.
struct VoiceView {
  int index = 0;
  bool running = false;     // moving (control bits 0 and 1 clear)
  bool looped = false;      // control bit 3
  uint32_t position = 0;    // byte address now
  uint32_t sample_start = 0;  // where its channel's sample starts (the loop start for a voice no channel drives)
  uint32_t loop_start = 0;
  uint32_t end = 0;
  uint16_t frequency_control = 0;
  uint64_t frequency_mhz = 0;  // the pitch it gives: bytes a second at the card's rate, in 1/1000 Hz
  int volume = 0;              // 12-bit current volume
  bool ramping = false;
  int ramp_target = 0;         // the bound the ramp moves to (the volume itself when it is still)
  int pan = 7;                 // 0 left .. 15 right
};

// What a timer interrupt's handler did, read from the player's records.
enum class InterruptWork : uint8_t { none, tick, row, phase4, phase5 };

// What a port access belongs to, for the timeline's colours.
enum class AccessKind : uint8_t {
  foreground,  // outside any interrupt handler
  eoi,         // end of interrupt, port 20h
  timer,       // the interval timer's ports
  dram,        // a card DRAM access or its address registers
  tick,        // a card access of an interrupt that ran a tick (or a row)
  phase4,      // ... of the voice-update phase 4 (fade-out)
  phase5,      // ... of phase 5 (program and start)
  other,       // any other access inside a handler
};
constexpr int access_kind_count = 8;

struct PortAccess {
  uint64_t interrupts = 0;  // timer interrupts delivered so far (ports.log's first field)
  char direction = 'o';     // 'o' or 'i'
  uint8_t width = 8;
  uint16_t port = 0;
  uint16_t value = 0;
  AccessKind kind = AccessKind::foreground;
  std::string meaning;      // e.g. "voice 2", "frequency control = 0x1a2c", "end of interrupt"
};

// One timer interrupt: one column of the timeline.
struct InterruptView {
  uint64_t number = 0;
  InterruptWork work = InterruptWork::none;
  bool bios_chained = false;
  std::array<uint16_t, access_kind_count> accesses{};  // counts by AccessKind
};

struct TimerView {
  uint64_t interrupts = 0;              // in all
  uint32_t interrupts_last_second = 0;  // of machine time
  uint32_t bios_ticks = 0;              // the BIOS's tick count (0x46C)
  uint32_t bios_chained_last_second = 0;
  uint32_t ticks_last_second = 0;
  uint32_t phases_last_second = 0;      // phase 4 and phase 5 runs
  uint64_t ticks = 0;                   // in all, since the inspector started
  uint64_t rows = 0;
  uint64_t phase4 = 0;
  uint64_t phase5 = 0;
};

// The card's output: the latest frames and their level.
constexpr int scope_points = 128;
struct OutputView {
  int rate_hz = 0;
  std::array<int16_t, scope_points> left{}, right{};  // the latest output frames, every second one
  int peak_left = 0, peak_right = 0;                   // since the last snapshot, 0..32768
};

struct MachineSnapshot {
  uint64_t frame = 0;
  uint64_t time_us = 0;  // machine time since power-on
  // The player.
  bool playing = false;  // the player's handler owns interrupt 08h
  int order = 0;         // order position of the playing row
  int song_length = 0;
  int pattern = 0;
  int row = -1;          // the playing row; -1 before the first
  int tick = 0;          // ticks into the row, from 0
  int speed = 0;
  int tick_rate_hz = 0;
  std::vector<ChannelView> channels;
  std::vector<PatternRowView> rows;  // the playing row and those around it
  // The card.
  int active_voices = 0;
  std::vector<VoiceView> voices;
  TimerView timer;
  std::vector<InterruptView> interrupts;  // since the last snapshot
  std::vector<PortAccess> accesses;       // since the last snapshot, in order
  OutputView output;
};

}  // namespace host
