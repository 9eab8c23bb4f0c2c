// What a test build watches at the door and reports (DOS_REPORT): lines
// "name=value" on QEMU's debug console port 0xE9, the frame buffer as "vga="
// and its 64,000 bytes, the screen as the last keystroke check left it (the
// door's terminate reports before it brings text mode 3 back). A measuring build for DOSBox (DOS_MEASURE_TICKS),
// which has no such port, ends itself after that many BIOS ticks and writes
// its counts to FRAMES.TXT and the screen instead. The shipped program links
// unwatched.cpp instead.
#include "platform/dos/dos_door.h"
#include "platform/dos/door_watch.h"
#include "platform/platform.h"

namespace door_watch {

using dos::peek32;
using dos::print;

namespace {

using platform::in8;
using platform::out8;

constexpr uint16_t debug_console_port = 0xE9;
constexpr uint16_t rtc_index_port = 0x70;
constexpr uint16_t rtc_data_port = 0x71;
constexpr uint8_t rtc_seconds_register = 0x00;
constexpr uint32_t bios_tick_count = 0x46C;
constexpr uint8_t stack_fill = 0xA5;  // start.asm's pattern
constexpr uint32_t frame_buffer_bytes = 64'000;

struct Snapshot {
  uint32_t interrupts = 0;
  uint32_t bios_ticks = 0;
};

uint32_t frames = 0;
uint32_t timer_interrupts = 0;  // changed with interrupts disabled
bool rtc_seen = false;
uint8_t rtc_last_second = 0;
uint32_t rtc_changes = 0;
Snapshot rtc_first, rtc_last;
#ifdef DOS_REPORT
bool frame_buffer_sent = false;
#endif
#ifdef DOS_MEASURE_TICKS
uint32_t first_check_ticks = 0;
#endif

char text[320];
uint16_t text_length = 0;

void put(char c) {
  if (text_length < sizeof text) text[text_length++] = c;
}

void put_line(const char* name, uint32_t value) {
  while (*name) put(*name++);
  put('=');
  char digits[10];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0) put(digits[--n]);
  put('\n');
}

uint32_t stack_peak(const uint8_t* bottom, const uint8_t* top) {
  const uint8_t* p = bottom;
  while (p < top && *p == stack_fill) ++p;
  return static_cast<uint32_t>(top - p);
}

#ifdef DOS_REPORT
void send_frame_buffer() {
  if (frame_buffer_sent) return;
  frame_buffer_sent = true;
  for (const char* p = "vga="; *p; ++p) out8(debug_console_port, static_cast<uint8_t>(*p));
  const uint8_t* vga = platform::vga_frame_buffer();
  for (uint32_t i = 0; i < frame_buffer_bytes; ++i) out8(debug_console_port, vga[i]);
  out8(debug_console_port, '\n');
}
#endif

uint32_t save_flags_and_disable() {
  uint32_t flags;
  asm volatile("pushfl\n\tpopl %0\n\tcli" : "=r"(flags) : : "memory");
  return flags;
}

void restore_flags(uint32_t flags) { asm volatile("pushl %0\n\tpopfl" : : "r"(flags) : "memory", "cc"); }

}  // namespace

void handler_starts() {}

void handler_ended() {
  const uint32_t flags = save_flags_and_disable();
  ++timer_interrupts;
  // Whole real-time-clock seconds: from the first change of the seconds
  // register to the last one before the exit.
  out8(rtc_index_port, rtc_seconds_register);
  const uint8_t second = in8(rtc_data_port);
  if (!rtc_seen) {
    rtc_seen = true;
    rtc_last_second = second;
  } else if (second != rtc_last_second) {
    rtc_last_second = second;
    rtc_last = {timer_interrupts, peek32(bios_tick_count)};
    if (rtc_changes == 0) rtc_first = rtc_last;
    ++rtc_changes;
  }
  restore_flags(flags);
}

bool keystroke_check_ends_loop() {
  ++frames;
#ifdef DOS_STOP_FRAME
  // Capture frame k is the screen at the k-th keystroke check.
  if (frames == DOS_STOP_FRAME) {
    send_frame_buffer();
    return true;
  }
#endif
#ifdef DOS_MEASURE_TICKS
  const uint32_t now = peek32(bios_tick_count);
  if (frames == 1) first_check_ticks = now;
  if (now - first_check_ticks >= DOS_MEASURE_TICKS) return true;
#endif
  return false;
}

void terminating(uint8_t) {
  put_line("frames", frames);
  put_line("timer_interrupts", timer_interrupts);
  put_line("rtc_seconds", rtc_changes > 0 ? rtc_changes - 1 : 0);
  put_line("rtc_interrupts", rtc_last.interrupts - rtc_first.interrupts);
  put_line("rtc_bios_ticks", rtc_last.bios_ticks - rtc_first.bios_ticks);
#ifdef DOS_MEASURE_TICKS
  put_line("bios_ticks", peek32(bios_tick_count) - first_check_ticks);
#endif
  put_line("stack_peak", stack_peak(stack_bottom, stack_top));
  put_line("stack_size", static_cast<uint32_t>(stack_top - stack_bottom));
  put_line("isr_stack_peak", stack_peak(isr_stack_bottom, isr_stack_top));
  put_line("isr_stack_size", static_cast<uint32_t>(isr_stack_top - isr_stack_bottom));
  // The handler never nests: level 2 is an interrupt that came while it ran
  // and was run afterwards.
  put_line("isr_depth_peak", timer_interrupts == 0 ? 0 : dos_isr_deferred != 0 ? 2 : 1);
  put_line("isr_deferred", dos_isr_deferred);
#ifdef DOS_REPORT
  for (uint16_t i = 0; i < text_length; ++i) out8(debug_console_port, static_cast<uint8_t>(text[i]));
  send_frame_buffer();
#else
  // FRAMES.TXT through DOS (create, write, close), then the same on screen.
  uint16_t handle = 0;
  bool failed;
  asm volatile("int $0x21"
               : "=a"(handle), "=@ccc"(failed)
               : "a"(static_cast<uint16_t>(0x3C00)), "c"(static_cast<uint16_t>(0)),
                 "d"(static_cast<uint16_t>(reinterpret_cast<uint32_t>("FRAMES.TXT")))
               : "ebx", "esi", "edi", "memory");
  if (!failed) {
    uint16_t ax = 0x4000;
    asm volatile("int $0x21"
                 : "+a"(ax)
                 : "b"(handle), "c"(text_length), "d"(static_cast<uint16_t>(reinterpret_cast<uint32_t>(text)))
                 : "esi", "edi", "memory", "cc");
    ax = 0x3E00;
    asm volatile("int $0x21" : "+a"(ax) : "b"(handle) : "ecx", "edx", "esi", "edi", "memory", "cc");
  }
  put('$');
  print(text);
#endif
}

}  // namespace door_watch
