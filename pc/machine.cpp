#include "pc/machine.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace pc {

namespace {
constexpr size_t render_batch_frames = 2048;
// A sink with room of its own may take longer runs.
constexpr size_t sink_room_batch_frames = 65536;
}

Machine::Machine() : scratch_(render_batch_frames * 2) { wire(); }

namespace {
// A member at its initial state again: destroyed and made anew in place.
template <typename T, typename... Args>
void renew(T& member, Args&&... args) {
  std::destroy_at(&member);
  std::construct_at(&member, std::forward<Args>(args)...);
}
}  // namespace

void Machine::power_on() {
  // The clock first: the timer reads it, and everything starts at time 0.
  now_ = 0;
  next_frame_ = 0;
  sound_due_ = 0;
  timer_interrupts_ = 0;
  sound_frames_ = 0;
  foreground_if_ = true;
  handler_if_ = false;
  handler_depth_ = 0;
  sound_base_ = 0;
  sound_card_ = nullptr;
  sound_ = nullptr;
  sink_ = nullptr;
  memory_.clear();
  bus_.clear();
  renew(pit_, now_);
  renew(pic_);
  renew(vga_, memory_);
  renew(dos_, memory_);
  renew(bios_, memory_);
  renew(handlers_);
  gf1_.power_on();
  renew(sound_clock_, *this);
  wire();
}

void Machine::wire() {
  bus_.set_clock(&sound_clock_);
  bus_.map(0x40, 0x43, &pit_);
  bus_.map(0x20, 0x21, &pic_);
  bus_.map(0x3C7, 0x3C9, &vga_);
  // The BIOS's own timer handler and the empty user tick it calls.
  handlers_.install(bios_timer_handler_far, [this] { bios_timer_interrupt(); });
  handlers_.install(bios_user_tick_far, [] {});
  set_vector(timer_vector, bios_timer_handler_far);
  set_vector(user_tick_vector, bios_user_tick_far);
  attach_sound_card(gf1_.base_port(), &gf1_, &gf1_);
}

void Machine::attach_sound_card(uint16_t base_port, PortDevice* ports, SoundDevice* output) {
  std::lock_guard guard(lock_);
  render_due();  // the frames of the card that leaves
  if (sound_card_ && base_port != sound_base_) {
    // A card that leaves another window stays on the bus there, unheard.
    bus_.map(sound_base_, static_cast<uint16_t>(sound_base_ + 0x00F), sound_card_);
    bus_.map(static_cast<uint16_t>(sound_base_ + 0x100), static_cast<uint16_t>(sound_base_ + 0x10F), sound_card_);
  }
  sound_base_ = base_port;
  sound_card_ = ports;
  bus_.map(base_port, static_cast<uint16_t>(base_port + 0x00F), ports, true);
  bus_.map(static_cast<uint16_t>(base_port + 0x100), static_cast<uint16_t>(base_port + 0x10F), ports, true);
  sound_ = output;
  next_frame_ = now_ + (sound_ ? sound_->frame_period() : 0);
  set_sound_due(sound_due_);
}

void Machine::bios_timer_interrupt() {
  bios_.count_tick();
  call_far(vector(user_tick_vector));
  bus_.out8(pic_command_port, pic_non_specific_eoi);
}

void Machine::set_video_mode(uint8_t mode) {
  vga_.set_mode(mode);
  bios_.record_video_mode(mode);
}

bool Machine::interrupt_flag() const { return handler_depth_ > 0 ? handler_if_ : foreground_if_; }

void Machine::disable_interrupts() {
  lock_.lock();
  if (handler_depth_ > 0) {
    handler_if_ = false;
    lock_.unlock();
    return;
  }
  if (foreground_if_) {
    foreground_if_ = false;
    return;  // the lock stays held until the foreground sets the flag again
  }
  lock_.unlock();
}

void Machine::enable_interrupts() {
  lock_.lock();
  if (handler_depth_ > 0) {
    handler_if_ = true;
    deliver_timer_interrupt_if_allowed();
    lock_.unlock();
    return;
  }
  if (!foreground_if_) {
    foreground_if_ = true;
    deliver_timer_interrupt_if_allowed();  // a request held back meanwhile
    lock_.unlock();                        // the hold taken by disable_interrupts
  }
  lock_.unlock();
}

void Machine::deliver_timer_interrupt_if_allowed() {
  if (!pic_.irq0_pending() || pic_.irq0_in_service() || pic_.irq0_masked() || !interrupt_flag()) return;
  pic_.acknowledge_irq0();
  ++timer_interrupts_;
  // The CPU clears the flag on entry; the handler's iret restores the
  // interrupted code's flag, whatever the handler did with it.
  const bool saved_handler_if = handler_if_;
  ++handler_depth_;
  handler_if_ = false;
  struct Restore {
    Machine& m;
    bool saved;
    ~Restore() {
      --m.handler_depth_;
      m.handler_if_ = saved;
    }
  } restore{*this, saved_handler_if};
  call_far(vector(timer_vector));
}

void Machine::set_sound_due(Time due) {
  sound_due_ = std::max(sound_due_, due);
  sound_clock_.owe(sound_ && next_frame_ < sound_due_);
}

void Machine::render_until(Time limit) {
  // Frames at times before `limit` (an interrupt at the same time as a frame
  // comes first, so its writes reach that frame).
  if (!sound_) return;
  while (next_frame_ < limit) {
    const Time period = sound_->frame_period();
    const uint64_t due = (limit - next_frame_ + period - 1) / period;
    size_t frames = static_cast<size_t>(std::min<uint64_t>(due, sink_room_batch_frames));
    int16_t* out = sink_ ? sink_->frame_room(frames) : nullptr;
    if (!out || frames == 0) {
      frames = static_cast<size_t>(std::min<uint64_t>(due, render_batch_frames));
      out = scratch_.data();
    }
    sound_->render(out, frames);
    if (sink_) sink_->on_frames(out, frames);
    sound_frames_ += frames;
    next_frame_ += frames * period;
  }
  sound_clock_.owe(next_frame_ < sound_due_);
}

void Machine::run_until(Time target) {
  std::lock_guard guard(lock_);
  while (true) {
    const Time irq = pit_.next_period_end();
    if (irq > target) {
      set_sound_due(target + 1);
      render_due();
      now_ = target;
      return;
    }
    // The frames before the interrupt are due; it may touch the card, which
    // makes them first, or leave them to a later run.
    set_sound_due(irq);
    now_ = irq;
    pit_.end_period();
    pic_.request_irq0();
    deliver_timer_interrupt_if_allowed();
  }
}

void Machine::run_interrupts(uint64_t count) {
  std::lock_guard guard(lock_);
  const uint64_t goal = timer_interrupts_ + count;
  // With the flag clear no interrupt can come; the caller gets control back.
  while (timer_interrupts_ < goal && interrupt_flag() && pit_.next_period_end() != Pit::never)
    run_until(pit_.next_period_end());
}

}  // namespace pc
