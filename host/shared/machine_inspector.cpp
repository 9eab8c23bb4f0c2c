/*
 * Sits between the machine and the host's own port observer and audio sink, passes on what it
 * receives and gathers it into snapshots. The first port access inside a timer handler opens an
 * interrupt record with the player's state at that moment. A later access outside that interrupt,
 * or take(), closes it and infers the work done from what changed in the shared song. take() then
 * reads the player, voices, timer and output, and hands over the gathered lists.
 */
#include "host/shared/machine_inspector.h"

#include <algorithm>
#include <cstdlib>

#include "host/shared/powered_pc.h"
#include "module/module_format.h"
#include "player/note_pitch.h"
#include "player/song_state.h"

namespace host {

namespace {

constexpr int rows_before_playing = 4;
constexpr int rows_shown = 9;  // the playing row, four before and four after

// The player's handler owns interrupt 08h: timer_start saved the BIOS's
// vector and put another in its place.
bool player_installed(const pc::Machine& machine) {
  return song.old_timer_vector != 0 && machine.vector(pc::timer_vector) != song.old_timer_vector;
}

// A row is a tick that also moved through the pattern, so both share one kind.
AccessKind kind_of_work(InterruptWork work) {
  switch (work) {
    case InterruptWork::tick:
    case InterruptWork::row: return AccessKind::tick;
    case InterruptWork::phase4: return AccessKind::phase4;
    case InterruptWork::phase5: return AccessKind::phase5;
    case InterruptWork::none: break;
  }
  return AccessKind::other;
}

// Sample and period are split across bytes: 10 D6 2C 20 gives sample 0x12, period 0x0D6 (214),
// effect 0xC and parameter 0x20.
CellView decode_cell(const uint8_t* bytes) {
  CellView cell;
  cell.sample = static_cast<uint8_t>((bytes[0] & 0xF0) | (bytes[2] >> 4));
  cell.period = static_cast<uint16_t>(((bytes[0] & 0x0F) << 8) | bytes[1]);
  cell.effect = static_cast<uint8_t>(bytes[2] & 0x0F);
  cell.parameter = bytes[3];
  cell.note = note_name(cell.period);
  return cell;
}

}  // namespace

std::string note_name(uint16_t period) {
  if (period == 0) return "---";
  static const char* const names[12] = {"C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"};
  // The result is halved to get a semitone: 28 becomes 14, which is names[2] in octave 2, "D-2".
  const int note = note_of_period(period) / 2;  // 0 is C-1, 35 B-3
  return names[note % 12] + std::to_string(note / 12 + 1);
}

MachineInspector::MachineInspector(pc::Machine& machine)
    : machine_(machine), meaning_(machine.gf1().base_port()) {}

// Keeps the machine from calling a destroyed inspector. If still attached, this uses machine_, so
// the machine must outlive it.
MachineInspector::~MachineInspector() { detach(); }

// Either pointer may be null. The inspector does not own them; they must stay valid while it is
// attached, and detach() installs them again.
void MachineInspector::attach(pc::PortObserver* next_observer, pc::AudioSink* next_sink) {
  next_observer_ = next_observer;
  next_sink_ = next_sink;
  machine_.bus().set_observer(this);
  machine_.set_audio_sink(this);
  attached_ = true;
}

void MachineInspector::detach() {
  if (!attached_) return;
  machine_.bus().set_observer(next_observer_);
  machine_.set_audio_sink(next_sink_);
  attached_ = false;
}

void MachineInspector::on_port_access(pc::PortDirection direction, int width, uint16_t port, uint16_t value) {
  const bool in_handler = machine_.in_interrupt_handler();
  const uint64_t number = machine_.timer_interrupts();
  // The number separates two interrupts that had no foreground port access between them.
  if (open_ && (!in_handler || number != open_view_.number)) close_interrupt();
  // Must come before the access is stored, because the record remembers the list's present size as
  // the index of its first access.
  if (in_handler && !open_) open_interrupt(number);
  PortAccess access;
  access.interrupts = number;
  access.direction = static_cast<char>(direction);
  access.width = static_cast<uint8_t>(width);
  access.port = port;
  access.value = width == 8 ? static_cast<uint16_t>(value & 0xFF) : value;
  // Inside a handler the kind is provisional: the work is known only when the interrupt closes,
  // and close_interrupt() relabels it.
  access.kind = in_handler ? AccessKind::other : AccessKind::foreground;
  if (keep_accesses_) {
    access.meaning = meaning_.decode(access.direction, width, port, access.value, access.kind);
    accesses_.push_back(std::move(access));
  } else {
    // With no list to count from later, the access is counted here. The other branch leaves
    // counting to close_interrupt(), so nothing is counted twice.
    meaning_.follow(access.direction, width, port, access.value, access.kind);
    if (in_handler) ++open_view_.accesses[static_cast<size_t>(access.kind)];
  }
  if (next_observer_) next_observer_->on_port_access(direction, width, port, value);
}

void MachineInspector::open_interrupt(uint64_t number) {
  open_ = true;
  open_first_access_ = accesses_.size();
  open_view_ = InterruptView{};
  open_view_.number = number;
  open_time_ = machine_.now();
  open_playing_ = player_installed(machine_);
  // These are read at the handler's first port access, so a change the song went through earlier
  // in the handler cannot be detected.
  before_ms_since_tick_ = song.ms_since_tick;
  before_pattern_ptr_ = song.pattern_ptr;
  before_order_pos_ = song.order_pos;
  before_bios_ticks_ = machine_.bios().tick_count();
}

// The handler has returned: what it did shows in the player's records. The
// service counts ms_since_tick up first; a tick sets it to 0, and the phases
// run at 4 and 5 (timer_isr).
void MachineInspector::close_interrupt() {
  open_ = false;
  InterruptWork work = InterruptWork::none;
  if (open_playing_) {
    // The cast wraps as the 16-bit counter does. A count of 3 beforehand gives 4 here, hence phase
    // 4, unless the counter was reset.
    const uint16_t counted = static_cast<uint16_t>(before_ms_since_tick_ + 1);
    if (song.ms_since_tick == 0)
      work = song.pattern_ptr != before_pattern_ptr_ || song.order_pos != before_order_pos_ ? InterruptWork::row
                                                                                             : InterruptWork::tick;
    else if (counted == 4)
      work = InterruptWork::phase4;
    else if (counted == 5)
      work = InterruptWork::phase5;
  }
  open_view_.work = work;
  open_view_.bios_chained = machine_.bios().tick_count() != before_bios_ticks_;
  const AccessKind card_kind = kind_of_work(work);
  auto& counts = open_view_.accesses;
  // Without stored accesses, the provisional counts move to the final kind in bulk. If no work was
  // recognised they stay under other.
  if (!keep_accesses_ && card_kind != AccessKind::other) {
    counts[static_cast<size_t>(card_kind)] += counts[static_cast<size_t>(AccessKind::other)];
    counts[static_cast<size_t>(AccessKind::other)] = 0;
  }
  // Earlier entries belong to the foreground or to interrupts already closed.
  for (size_t i = open_first_access_; i < accesses_.size(); ++i) {
    PortAccess& access = accesses_[i];
    if (access.kind == AccessKind::other) access.kind = card_kind;
    ++open_view_.accesses[static_cast<size_t>(access.kind)];
  }
  if (work == InterruptWork::tick || work == InterruptWork::row) ++ticks_;
  if (work == InterruptWork::row) ++rows_;
  if (work == InterruptWork::phase4) ++phase4_;
  if (work == InterruptWork::phase5) ++phase5_;
  last_second_.push_back({open_time_, work, open_view_.bios_chained});
  interrupts_.push_back(open_view_);
}

void MachineInspector::on_frames(const int16_t* interleaved, size_t frames) {
  for (size_t i = 0; i < frames; ++i) {
    const int16_t left = interleaved[2 * i], right = interleaved[2 * i + 1];
    ring_[2 * ring_next_] = left;
    ring_[2 * ring_next_ + 1] = right;
    ring_next_ = (ring_next_ + 1) % ring_frames;
    // Widened to int first: the magnitude of -32768 is 32768, which int16_t cannot hold.
    peak_left_ = std::max(peak_left_, std::abs(static_cast<int>(left)));
    peak_right_ = std::max(peak_right_, std::abs(static_cast<int>(right)));
  }
  if (next_sink_) next_sink_->on_frames(interleaved, frames);
}

// Lends out the next sink's buffer; without a next sink it returns null and leaves `frames`
// untouched.
int16_t* MachineInspector::frame_room(size_t& frames) { return next_sink_ ? next_sink_->frame_room(frames) : nullptr; }

void MachineInspector::take(uint64_t frame, MachineSnapshot& into) {
  // Closes a pending record first, so that its accesses get their final kind before the lists are
  // handed over.
  if (open_) close_interrupt();
  into.frame = frame;
  const pc::Time now = machine_.now();
  // Whole seconds and the remainder are scaled separately, which keeps the products small: 2.5
  // seconds becomes 2,000,000 + 500,000. Multiplying the full time by a million could overflow
  // much sooner.
  into.time_us = now / pc::time_units_per_second * 1'000'000 + now % pc::time_units_per_second * 1'000'000 /
                                                                    pc::time_units_per_second;
  read_player(into);
  read_voices(into);
  read_timer(into);
  read_output(into);
  // Swapping hands over the list without copying and takes back the snapshot's old storage, whose
  // stale entries the clear then removes.
  into.accesses.swap(accesses_);
  accesses_.clear();
  into.interrupts.swap(interrupts_);
  interrupts_.clear();
}

void MachineInspector::read_player(MachineSnapshot& into) const {
  // At least 1 keeps row_bytes from being a zero divisor below; at most 8 bounds the channel
  // index.
  const int channels = std::clamp<int>(song.channel_count, 1, 8);
  const uint32_t row_bytes = static_cast<uint32_t>(channels) * bytes_per_cell;
  const uint32_t pattern_bytes = row_bytes * rows_per_pattern;
  into.playing = player_installed(machine_);
  into.song_length = song.song_length;
  into.order = song.order_pos > 0 ? song.order_pos - 1 : 0;
  into.speed = song.speed;
  // tick_step is ticks per millisecond in units of 1/2^32. Adding 2^31 rounds to nearest:
  // 214,748,365 gives 50 Hz.
  into.tick_rate_hz = static_cast<int>((static_cast<uint64_t>(song.tick_step) * 1000 + (1ull << 31)) >> 32);
  // The row processed last lies just before the row pointer.
  if (song.pattern_ptr >= row_bytes) {
    // With 16-byte rows and 1,024-byte patterns, a pointer of 1,072 gives last = 1,056: pattern 1,
    // row 2.
    const uint32_t last = song.pattern_ptr - row_bytes;
    into.pattern = static_cast<int>(last / pattern_bytes);
    into.row = static_cast<int>(last % pattern_bytes / row_bytes);
    // Speed 6 with a countdown of 4 is tick 2; a countdown above the speed is held at 0.
    into.tick = std::max(0, static_cast<int>(song.speed) - static_cast<int>(song.tick_countdown));
  } else {
    // No row has been processed yet: show the first pattern in the order, with -1 for no playing
    // row.
    into.pattern = song.order_table[0];
    into.row = -1;
    into.tick = 0;
  }
  into.channels.resize(static_cast<size_t>(channels));
  for (int c = 0; c < channels; ++c) {
    const Channel& ch = song.channels[c];
    ChannelView& view = into.channels[static_cast<size_t>(c)];
    view.sample = ch.sample;
    view.period = ch.period;
    view.note = note_name(ch.period);
    view.volume = ch.volume;
    // The low nibble is the effect and the high byte its parameter: 0x200C is effect 0xC with
    // 0x20.
    view.effect = static_cast<uint8_t>(ch.command & 0x0F);
    view.parameter = static_cast<uint8_t>(ch.command >> 8);
    view.frequency = ch.frequency;
  }
  // Cleared before the early return, so a reused snapshot does not keep old rows.
  into.rows.clear();
  if (song.pattern_seg == 0) return;  // no patterns loaded yet
  // The window stops at the pattern's edges instead of shrinking: with 64 rows, row 2 shows 0 to
  // 8, row 30 shows 26 to 34 and row 63 shows 55 to 63.
  const int first = into.row < 0 ? 0 : std::clamp(into.row - rows_before_playing, 0, rows_per_pattern - rows_shown);
  // A real-mode segment counts 16-byte units; 32-bit arithmetic reaches patterns beyond the
  // segment's first 64 KiB.
  const uint32_t pattern_linear =
      static_cast<uint32_t>(song.pattern_seg) * 16 + static_cast<uint32_t>(into.pattern) * pattern_bytes;
  for (int r = first; r < first + rows_shown; ++r) {
    PatternRowView row;
    row.row = r;
    for (int c = 0; c < channels; ++c)
      row.cells.push_back(decode_cell(machine_.memory().at(pattern_linear + static_cast<uint32_t>(r) * row_bytes +
                                                           static_cast<uint32_t>(c) * bytes_per_cell)));
    into.rows.push_back(std::move(row));
  }
}

void MachineInspector::read_voices(MachineSnapshot& into) const {
  const pc::Gf1& gf1 = machine_.gf1();
  const int active = gf1.active_voices();
  const int channels = std::clamp<int>(song.channel_count, 1, 8);
  into.active_voices = active;
  into.voices.resize(static_cast<size_t>(active));
  for (int v = 0; v < active; ++v) {
    const pc::Gf1Voice& voice = gf1.voice(v);
    VoiceView& view = into.voices[static_cast<size_t>(v)];
    view.index = v;
    view.running = voice.moving();
    view.looped = (voice.control & 0x08) != 0;
    view.position = voice.byte_address();
    view.loop_start = voice.loop_start >> pc::gf1_position_fraction_bits;
    view.end = voice.end >> pc::gf1_position_fraction_bits;
    // Voice c plays channel c's sample.
    view.sample_start = v < channels && song.pattern_seg != 0
                            ? (static_cast<uint32_t>(song.channels[v].start_hi) << 16) + song.channels[v].start_lo
                            : view.loop_start;
    // With 14 voices, a control of 1,024 steps one byte a frame, 44,100 a second, so
    // frequency_mhz, in thousandths of a hertz, is 44,100,000.
    view.frequency_control = voice.frequency;
    // The step is (frequency >> 1) / 512 bytes a frame, 617,400 / N frames a second.
    view.frequency_mhz = static_cast<uint64_t>(voice.frequency >> 1) * pc::gf1_voice_slots_per_second * 1000 /
                         (512ull * static_cast<uint64_t>(active));
    view.volume = voice.volume;
    view.ramping = voice.ramp.running();
    // A falling ramp heads for its start value and a rising one for its end. The shift by 4 brings
    // either to the volume's scale: 0xF0 becomes 0xF00.
    const bool down = (voice.ramp.control & 0x40) != 0;
    view.ramp_target = view.ramping ? (down ? voice.ramp.start : voice.ramp.end) << 4 : voice.volume;
    view.pan = voice.pan;
  }
}

void MachineInspector::read_timer(MachineSnapshot& into) {
  const pc::Time now = machine_.now();
  // Entries are in time order, so the expired ones are at the front; one exactly a second old is
  // dropped.
  while (!last_second_.empty() && last_second_.front().time + pc::time_units_per_second <= now)
    last_second_.pop_front();
  TimerView& t = into.timer;
  // The reset matters because the last-second counts are summed with += below.
  t = TimerView{};
  t.interrupts = machine_.timer_interrupts();
  // Counts recorded interrupts, those with a port access in the handler, whereas t.interrupts is
  // the machine's own total.
  t.interrupts_last_second = static_cast<uint32_t>(last_second_.size());
  t.bios_ticks = machine_.bios().tick_count();
  for (const Recent& r : last_second_) {
    t.bios_chained_last_second += r.chained ? 1 : 0;
    t.ticks_last_second += r.work == InterruptWork::tick || r.work == InterruptWork::row ? 1 : 0;
    t.phases_last_second += r.work == InterruptWork::phase4 || r.work == InterruptWork::phase5 ? 1 : 0;
  }
  t.ticks = ticks_;
  t.rows = rows_;
  t.phase4 = phase4_;
  t.phase5 = phase5_;
}

void MachineInspector::read_output(MachineSnapshot& into) {
  OutputView& out = into.output;
  out.rate_hz = sound_rate_hz(machine_);
  for (int i = 0; i < scope_points; ++i) {
    // ring_next_ is the next slot to overwrite, hence the oldest frame; the scope takes every
    // second frame from there.
    const size_t frame = (ring_next_ + 2 * static_cast<size_t>(i)) % ring_frames;
    out.left[static_cast<size_t>(i)] = ring_[2 * frame];
    out.right[static_cast<size_t>(i)] = ring_[2 * frame + 1];
  }
  out.peak_left = peak_left_;
  out.peak_right = peak_right_;
  // Starts the peaks afresh, so each snapshot holds the loudest sample since the one before.
  peak_left_ = peak_right_ = 0;
}

}  // namespace host
