#include "tests/dos/port_trace.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>

namespace dos_test {

namespace {

constexpr uint16_t debug_console_port = 0xE9;

// base+0x102 selects a voice, base+0x103 a register, base+0x104/0x105 carry
// its data (16 and 8 bits).
constexpr uint16_t voice_select = 0x102, register_select = 0x103, data_low = 0x104, data_high = 0x105;
constexpr uint8_t position_high_read = 0x8A, position_low_read = 0x8B;
constexpr uint8_t position_high = 0x0A, position_low = 0x0B;

// "addr 0x313 value 0x4c size 1": the number after `key`.
std::optional<uint64_t> field(const std::string& line, const char* key, int base) {
  const size_t at = line.find(key);
  if (at == std::string::npos) return std::nullopt;
  return std::strtoull(line.c_str() + at + std::strlen(key), nullptr, base);
}

}  // namespace

std::vector<PortAccess> read_qemu_trace(const std::filesystem::path& path) {
  std::vector<PortAccess> accesses;
  std::ifstream in(path);
  if (!in) {
    ADD_FAILURE() << "cannot read " << path;
    return accesses;
  }
  std::string console;  // port 0xE9 until the program starts
  bool started = false;
  uint32_t irq = 0;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("pic_interrupt irq 0 ", 0) == 0) {
      if (started) ++irq;
      continue;
    }
    const bool write = line.rfind("memory_region_ops_write ", 0) == 0;
    if (!write && line.rfind("memory_region_ops_read ", 0) != 0) continue;
    const auto addr = field(line, " addr 0x", 16), value = field(line, " value 0x", 16), size = field(line, " size ", 10);
    if (!addr || !value || !size || *addr > 0xFFFF || line.find(" name 'vga-lowmem'") != std::string::npos) continue;
    if (!started) {
      if (write && *addr == debug_console_port) {
        console.push_back(static_cast<char>(*value & 0xFF));
        // The boot disk's last line before it jumps to the program.
        const size_t load = console.rfind("load=");
        started = load != std::string::npos && console.back() == '\n' && console.size() > load + 5;
      }
      continue;
    }
    PortAccess access;
    access.irq = irq;
    access.write = write;
    access.width = static_cast<uint8_t>(8 * *size);
    access.port = static_cast<uint16_t>(*addr);
    // QEMU's read values carry ones above the access's width.
    access.value = static_cast<uint32_t>(*value & (*size >= 4 ? 0xFFFFFFFFull : (1ull << (8 * *size)) - 1));
    accesses.push_back(access);
  }
  if (!started) ADD_FAILURE() << path << ": the program never started (no load= line on port 0xE9)";
  return accesses;
}

std::vector<PortAccess> read_capture_trace(const std::filesystem::path& path) {
  std::vector<PortAccess> accesses;
  std::ifstream in(path);
  if (!in) {
    ADD_FAILURE() << "cannot read " << path;
    return accesses;
  }
  std::string line;
  while (std::getline(in, line)) {
    unsigned irq = 0, width = 0, port = 0, value = 0;
    char dir = 0;
    if (std::sscanf(line.c_str(), "%u %c%u %x %x", &irq, &dir, &width, &port, &value) != 5) {
      ADD_FAILURE() << path << ": not a trace line: " << line;
      break;
    }
    accesses.push_back({irq, dir == 'o', static_cast<uint8_t>(width), static_cast<uint16_t>(port), value});
  }
  return accesses;
}

std::vector<PortAccess> timer_and_card(const std::vector<PortAccess>& accesses, uint16_t card_base) {
  std::vector<PortAccess> kept;
  for (const PortAccess& a : accesses) {
    const bool timer = a.port >= 0x40 && a.port <= 0x43;
    const bool card = (a.port >= card_base && a.port <= card_base + 0xF) ||
                      (a.port >= card_base + 0x100 && a.port <= card_base + 0x10F);
    if (timer || card) kept.push_back(a);
  }
  return kept;
}

std::string design_form(const PortAccess& a) {
  char text[48];
  std::snprintf(text, sizeof(text), "%u %c%u %04x %0*x", a.irq, a.write ? 'o' : 'i', a.width, a.port, a.width / 4,
                a.value);
  return text;
}

// What two machines running the same program must agree on:
// - every access, in order, with its direction, width and port;
// - the value of every write, except a voice's position written from a
//   position read back: the card code reads registers 0x8A and 0x8B (a
//   voice's current position) only to switch a playing voice to a new sample
//   in place, and writes the position it computes from them (registers 0x0A,
//   then 0x0B) right after, in the same interrupt; the channel field that
//   holds it is cleared at the end of that phase, so no later write carries
//   it. So a position read arms the voice it was made on, and that voice's
//   next writes of 0x0A and 0x0B in the same interrupt are compared without
//   their values. Two cards' positions differ by when each one mixes.
// - not read values: what a card answers is the card's, not the program's;
// - the interrupt count from the program's own timer start (the divisor's
//   high byte after the first control word on port 0x43) on; before it, the
//   BIOS's 18.2 Hz ticks fall wherever each machine's start-up time puts them.
std::vector<std::string> comparable_lines(const std::vector<PortAccess>& accesses, uint16_t card_base) {
  std::vector<std::string> lines;
  lines.reserve(accesses.size());
  uint8_t voice = 0, reg = 0;
  int armed_voice = -1;
  bool armed_high = false, armed_low = false;
  uint32_t armed_irq = 0;
  std::optional<uint32_t> timer_irq;
  int timer_bytes = -1;  // data bytes on port 0x40 since the first control word
  for (const PortAccess& a : accesses) {
    const int offset = a.port - card_base;
    if (armed_voice >= 0 && a.irq != armed_irq) armed_voice = -1;
    bool masked = false;
    if (a.write && offset == voice_select) voice = static_cast<uint8_t>(a.value);
    if (a.write && offset == register_select) reg = static_cast<uint8_t>(a.value);
    const bool data = offset == data_low || offset == data_high;
    if (!a.write && data && (reg == position_high_read || reg == position_low_read)) {
      armed_voice = voice;
      armed_high = armed_low = true;
      armed_irq = a.irq;
    }
    if (a.write && data && armed_voice == voice) {
      if (reg == position_high && armed_high) {
        masked = true;
        armed_high = false;
      } else if (reg == position_low && armed_low) {
        masked = true;
        armed_low = false;
      }
      if (!armed_high && !armed_low) armed_voice = -1;
    }
    if (!timer_irq) {
      if (a.write && a.port == 0x43 && timer_bytes < 0) timer_bytes = 0;
      if (a.write && a.port == 0x40 && timer_bytes >= 0 && ++timer_bytes == 2) timer_irq = a.irq;
    }
    char text[48];
    const std::string irq = timer_irq ? std::to_string(a.irq - *timer_irq) : std::string("-");
    if (!a.write) {
      std::snprintf(text, sizeof(text), "%s i%u %04x", irq.c_str(), a.width, a.port);
    } else if (masked) {
      std::snprintf(text, sizeof(text), "%s o%u %04x (from a position read)", irq.c_str(), a.width, a.port);
    } else {
      std::snprintf(text, sizeof(text), "%s o%u %04x %0*x", irq.c_str(), a.width, a.port, a.width / 4, a.value);
    }
    lines.emplace_back(text);
  }
  return lines;
}

std::vector<std::string> exit_lines(const std::vector<PortAccess>& accesses, uint16_t card_base) {
  size_t control = accesses.size();
  for (size_t i = accesses.size(); i-- > 0;) {
    if (accesses[i].write && accesses[i].port == 0x43) {
      control = i;
      break;
    }
  }
  size_t start = control;
  while (start < accesses.size() && start-- > 0) {
    if (accesses[start].write && accesses[start].port == card_base) break;
  }
  if (control == accesses.size() || start >= accesses.size()) return {};
  std::vector<std::string> lines;
  for (size_t i = start; i < accesses.size(); ++i) {
    PortAccess a = accesses[i];
    if (!a.write) a.value = 0;  // what a card answers is the card's
    const std::string line = design_form(a);
    lines.push_back(line.substr(line.find(' ') + 1));
  }
  return lines;
}

}  // namespace dos_test
