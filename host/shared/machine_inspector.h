// Takes MachineSnapshots of a running machine, as a debugger would: it sees
// every port access on the bus (passing it on to the observer that was
// there, such as the port trace) and every output frame of the card
// (passing it on to the sink), and at each snapshot reads the player's
// records, the GF1's voices and the BIOS's tick count. It writes nothing to
// the machine: a run with an inspector attached makes the same bytes as one
// without.
//
// Where two threads share the machine (the window), attach, detach and take
// are called under the machine's lock; the accesses and frames arrive under
// it too, on the thread that runs the machine's time.
#pragma once

#include <array>
#include <cstdint>
#include <deque>

#include "host/shared/machine_snapshot.h"
#include "host/shared/port_meaning.h"
#include "pc/machine.h"

namespace host {

class MachineInspector : public pc::PortObserver, public pc::AudioSink {
 public:
  explicit MachineInspector(pc::Machine& machine);
  ~MachineInspector() override;
  MachineInspector(const MachineInspector&) = delete;
  MachineInspector& operator=(const MachineInspector&) = delete;

  // Becomes the bus's observer and the machine's audio sink, in front of
  // `next_observer` and `next_sink` (either may be null).
  void attach(pc::PortObserver* next_observer, pc::AudioSink* next_sink);
  // Gives the bus and the sink back to what was behind.
  void detach();
  bool attached() const { return attached_; }
  // Without the accesses themselves (the panels draw only their counts per
  // interrupt): nothing is kept of an access but its count.
  void set_keep_accesses(bool keep) { keep_accesses_ = keep; }

  // The machine as it stands, with the accesses and interrupts since the
  // last snapshot (which are then cleared). `frame` is the host's count.
  void take(uint64_t frame, MachineSnapshot& into);

  void on_port_access(pc::PortDirection direction, int width, uint16_t port, uint16_t value) override;
  void on_frames(const int16_t* interleaved, size_t frames) override;
  int16_t* frame_room(size_t& frames) override;

 private:
  struct Recent {  // one interrupt of the last second
    pc::Time time;
    InterruptWork work;
    bool chained;
  };
  void open_interrupt(uint64_t number);
  void close_interrupt();
  void read_player(MachineSnapshot& into) const;
  void read_voices(MachineSnapshot& into) const;
  void read_timer(MachineSnapshot& into);
  void read_output(MachineSnapshot& into);

  pc::Machine& machine_;
  pc::PortObserver* next_observer_ = nullptr;
  pc::AudioSink* next_sink_ = nullptr;
  bool attached_ = false;
  bool keep_accesses_ = true;
  PortMeaning meaning_;

  std::vector<PortAccess> accesses_;
  std::vector<InterruptView> interrupts_;
  // The interrupt whose handler runs now (its accesses are counted when it
  // ends): the player's records as it found them.
  bool open_ = false;
  size_t open_first_access_ = 0;
  InterruptView open_view_;
  pc::Time open_time_ = 0;
  bool open_playing_ = false;
  uint16_t before_ms_since_tick_ = 0;
  uint32_t before_pattern_ptr_ = 0;
  uint16_t before_order_pos_ = 0;
  uint32_t before_bios_ticks_ = 0;

  std::deque<Recent> last_second_;
  uint64_t ticks_ = 0, rows_ = 0, phase4_ = 0, phase5_ = 0;

  static constexpr size_t ring_frames = 2 * scope_points;
  std::array<int16_t, ring_frames * 2> ring_{};
  size_t ring_next_ = 0;
  int peak_left_ = 0, peak_right_ = 0;
};

// A note's name from its Amiga period, as a tracker writes it: "C-1" .. "B-3"
// ("---" for no note).
std::string note_name(uint16_t period);

}  // namespace host
