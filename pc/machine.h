// A small PC/AT with VGA and an UltraSound: memory, DOS, BIOS, the timer and
// interrupt controller on the bus, and the clock that runs it all forward.
// Any real-mode program could be written against it; it knows nothing of the
// program that runs on it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "pc/bios.h"
#include "pc/bus.h"
#include "pc/clock.h"
#include "pc/dos.h"
#include "pc/gf1/gf1.h"
#include "pc/handler_table.h"
#include "pc/machine_lock.h"
#include "pc/memory.h"
#include "pc/pic.h"
#include "pc/pit.h"
#include "pc/sound_device.h"
#include "pc/vga.h"

namespace pc {

constexpr uint8_t timer_vector = 0x08;
constexpr uint8_t user_tick_vector = 0x1C;

// Receives the sound card's output as it is produced.
class AudioSink {
 public:
  virtual ~AudioSink() = default;
  virtual void on_frames(const int16_t* interleaved, size_t frames) = 0;
  // Where the machine may render the next frames itself, so that they need
  // not be copied: room for `frames` of them (the sink may lower the count),
  // handed back by on_frames() with this pointer. Null: the sink has none.
  virtual int16_t* frame_room(size_t& frames) {
    (void)frames;
    return nullptr;
  }
};

class Machine {
 public:
  Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // Off and on again: memory, every device, the card in its slot and the
  // clock as a new Machine has them, in the storage this one already has (a
  // new machine costs 2.6 MiB of fresh pages). No observer, sink or handler
  // stays attached; the lock keeps its setting. Only while nobody holds it.
  void power_on();

  Memory& memory() { return memory_; }
  Bus& bus() { return bus_; }
  Pit& pit() { return pit_; }
  Pic& pic() { return pic_; }
  Dos& dos() { return dos_; }
  Bios& bios() { return bios_; }
  Vga& vga() { return vga_; }
  HandlerTable& handlers() { return handlers_; }
  // The UltraSound at port 0x210, in its slot from power-on.
  Gf1& gf1() { return gf1_; }

  // The UltraSound's slot: its ports on the bus and its output on the clock.
  // The output is made in long runs: before any access to the card's ports,
  // before an access that a bus observer sees, and at the end of run_until,
  // the frames due by then are made and passed to the sink.
  void attach_sound_card(uint16_t base_port, PortDevice* ports, SoundDevice* output);
  SoundDevice* sound_output() const { return sound_; }
  void set_audio_sink(AudioSink* sink) { sink_ = sink; }

  // Interrupt 10h, AH = 00h.
  void set_video_mode(uint8_t mode);

  // The CPU's interrupt flag as the running code sees it (the foreground's,
  // or the handler's while one runs). Clearing it in the foreground holds the
  // machine's time until it is set again, so no interrupt slips in between.
  void disable_interrupts();
  void enable_interrupts();
  bool interrupt_flag() const;

  uint32_t vector(uint8_t number) const { return memory_.read32(static_cast<uint32_t>(number) * 4); }
  void set_vector(uint8_t number, uint32_t far_address) {
    memory_.write32(static_cast<uint32_t>(number) * 4, far_address);
  }
  // Enters the code at a far address (a call, or the jump of a chaining handler).
  void call_far(uint32_t far_address) { handlers_.call(far_address); }

  // Time runs forward: IRQ 0 at the end of every PIT period (delivered when
  // the flag and the controller allow it), sound frames at the card's rate.
  Time now() const { return now_; }
  void run_until(Time target);
  void run_for(Time duration) { run_until(now_ + duration); }
  // Runs until `count` more timer interrupts have been delivered.
  void run_interrupts(uint64_t count);
  uint64_t timer_interrupts() const { return timer_interrupts_; }
  // An interrupt handler runs now (for whoever watches the bus).
  bool in_interrupt_handler() const { return handler_depth_ > 0; }
  uint64_t sound_frames() const { return sound_frames_; }
  // Makes the sound frames due by now, which an access to the card would do
  // anyway: for whoever wants the output up to date at once.
  void render_due_frames() { render_due(); }

  // Held by whoever runs the machine's time or touches its devices; the
  // host's threads take it, the emulated code never sees it.
  MachineLock& lock() { return lock_; }

 private:
  void deliver_timer_interrupt_if_allowed();
  void render_until(Time limit);
  void render_due() { render_until(sound_due_); }
  void set_sound_due(Time due);

  // Brings the card's output up to the present for the bus.
  struct SoundClock : PortClock {
    explicit SoundClock(Machine& m) : machine(m) {}
    void owe(bool owing) { owing_ = owing; }
    void settle() override { machine.render_due(); }
    Machine& machine;
  };
  void bios_timer_interrupt();
  // What the constructor and power_on() do to devices at their power-on state.
  void wire();

  Memory memory_;
  Bus bus_;
  Pit pit_{now_};
  Pic pic_;
  Vga vga_{memory_};
  Dos dos_{memory_};
  Bios bios_{memory_};
  HandlerTable handlers_;
  Gf1 gf1_{0x210};

  SoundClock sound_clock_{*this};
  PortDevice* sound_card_ = nullptr;  // the ports in the card's window, clocked
  uint16_t sound_base_ = 0;
  SoundDevice* sound_ = nullptr;
  AudioSink* sink_ = nullptr;
  std::vector<int16_t> scratch_;

  Time now_ = 0;
  Time next_frame_ = 0;
  // Frames at times before this are due: made when something could see them.
  Time sound_due_ = 0;
  uint64_t timer_interrupts_ = 0;
  uint64_t sound_frames_ = 0;
  bool foreground_if_ = true;
  bool handler_if_ = false;
  int handler_depth_ = 0;
  MachineLock lock_;
};

}  // namespace pc
