// The DOS program's start in C++, after start.asm's checks (386, real mode)
// and before the system runs: the command line, the VGA, where the card is
// (the DOS machine's own: the system talks to gus::base_port, 0x210, and the
// door moves its accesses to the port that ULTRASND gives), then the program.
#include <cstddef>
#include <cstdint>

#include "card/gus_registers.h"
#include "dos/card_notice.h"
#include "dos/card_probe.h"
#include "dos/command_tail.h"
#include "dos/environment.h"
#include "dos/exit_codes.h"
#include "dos/program_entry.h"
#include "dos/ultrasnd.h"
#include "platform/dos/dos_door.h"
#include "platform/platform.h"

namespace {

constexpr uint32_t command_tail_offset = 0x80;  // in the prefix: length, text
constexpr uint32_t bios_tick_count = 0x46C;
constexpr uint32_t notice_ticks = 55;  // three seconds at 18.2 Hz
// What int 10h AX = 1A00h names as the active display: VGA with a mono or a
// colour monitor.
constexpr uint8_t vga_mono = 0x07, vga_colour = 0x08;

constexpr char help_text[] =
    "GF1TORUS: a torus in VGA mode 13h, a module on a Gravis UltraSound.\r\n"
    "Needs a 386 in real mode (no EMM386), VGA and the card. Any key ends it.\r\n"
    "The card's port is ULTRASND's first field, as its setup writes it:\r\n"
    "  SET ULTRASND=240,3,3,5,5    (port in hex, DMA, DMA, IRQ, IRQ)\r\n"
    "210h when ULTRASND is unset or malformed. GF1TORUS /? shows this.\r\n";

constexpr char needs_vga[] = "GF1TORUS needs a VGA.\r\n";

template <size_t N>
void write_text(uint16_t handle, const char (&text)[N]) {
  dos::write(handle, text, static_cast<uint16_t>(N - 1));
}

[[noreturn]] void leave(uint8_t code) {
  platform::dos_terminate(code);
  __builtin_unreachable();
}

void refuse_unknown_option(const dos::CommandTail& tail) {
  char line[200];
  uint16_t n = 0;
  const auto add = [&](const char* text, uint16_t length) {
    for (uint16_t i = 0; i < length && n < sizeof line; ++i) line[n++] = text[i];
  };
  add("GF1TORUS: unknown option ", 25);
  add(tail.word, tail.word_length);
  add("; GF1TORUS /? tells what it takes.\r\n", 36);
  dos::write(dos::standard_error, line, n);
  leave(dos::exit_unknown_option);
}

bool vga_present() {
  uint8_t display = 0;
  return dos::bios_display_combination(&display) && (display == vga_mono || display == vga_colour);
}

// Three seconds for the notice to be read before the mode set clears the
// screen; true when a key ended them (the key is taken).
bool key_during_notice() {
  const uint32_t start = dos::peek32(bios_tick_count);
  while (dos::peek32(bios_tick_count) - start < notice_ticks) {
    if (dos::bios_key_waiting()) {
      dos::bios_take_key();
      return true;
    }
    asm volatile("sti\n\thlt");
  }
  return false;
}

// Everything before the system: its own frame (the notice's buffer among
// it) is gone when the system runs on the stack.
[[gnu::noinline]] void check_and_place_card() {
  const auto* prefix = reinterpret_cast<const char*>(platform::paragraph_pointer(platform::program_prefix()));
  const dos::CommandTail tail =
      dos::parse_command_tail(static_cast<uint8_t>(prefix[command_tail_offset]), prefix + command_tail_offset + 1);
  if (tail.action == dos::CommandTail::Action::help) {
    write_text(dos::standard_output, help_text);
    leave(0);
  }
  if (tail.action == dos::CommandTail::Action::unknown) refuse_unknown_option(tail);
  if (!vga_present()) {
    write_text(dos::standard_error, needs_vga);
    leave(dos::exit_needs_vga);
  }

  const char* value = dos::environment_value("ULTRASND");
  const dos::UltrasndSetting setting = dos::parse_ultrasnd(value);
  char text[dos::notice_capacity];
  if (setting.source == dos::UltrasndSetting::Source::malformed) {
    const size_t n = dos::compose_malformed_line(setting, value, text, sizeof text);
    dos::write(dos::standard_error, text, static_cast<uint16_t>(n));
  }
  dos::place_card(gus::base_port, setting.card_port);
  if (!dos::card_answers(gus::base_port)) {
    const size_t n = dos::compose_no_card_notice(setting, value, text, sizeof text);
    dos::write(dos::standard_error, text, static_cast<uint16_t>(n));
    if (key_during_notice()) leave(0);
  }
}

}  // namespace

extern "C" [[noreturn]] void dos_main() {
  check_and_place_card();
  dos::enter_program();
}
