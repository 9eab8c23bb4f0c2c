// The port conversation of a run in QEMU beside the emulated PC's: both
// turned into the design's trace form ("<irq> <o|i><8|16> <port> <value>"),
// filtered to the timer's and the card's ports, made comparable.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace dos_test {

struct PortAccess {
  uint32_t irq = 0;  // timer interrupts delivered before it
  bool write = false;
  uint8_t width = 8;
  uint16_t port = 0;
  uint32_t value = 0;
};

// QEMU's trace (-trace pic_interrupt -trace memory_region_ops_read
// -trace memory_region_ops_write): every port access after the boot disk's
// "load=" line on port 0xE9, that is the program's, with the IRQ 0
// deliveries counted from there.
std::vector<PortAccess> read_qemu_trace(const std::filesystem::path& path);

// The emulated PC's ports.log (`gf1torus --capture DIR --trace-ports`).
std::vector<PortAccess> read_capture_trace(const std::filesystem::path& path);

// The timer's ports (0x40-0x43) and the card's (base..base+0xF,
// base+0x100..base+0x10F), in order.
std::vector<PortAccess> timer_and_card(const std::vector<PortAccess>& accesses, uint16_t card_base);

// One line per access in the design's form, with what cannot agree between
// two machines left out (see port_trace.cpp): read values, the values of the
// voice position written from a position read back, and the interrupt count
// before the program's timer runs.
std::vector<std::string> comparable_lines(const std::vector<PortAccess>& accesses, uint16_t card_base);

std::string design_form(const PortAccess& access);

// The program's exit as the card and the timer see it: from the card's
// output switched off (the last write of base+0, before the timer's last
// control word) to the end, without interrupt counts (the exit comes when
// the key does). Empty if the trace has no such part.
std::vector<std::string> exit_lines(const std::vector<PortAccess>& accesses, uint16_t card_base);

}  // namespace dos_test
