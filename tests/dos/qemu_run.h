// Runs a boot disk of tools/dos_boot in QEMU, headless and bounded in time,
// and collects what the program reported on the debug console (port 0xE9),
// its exit code, and the card's WAV and the port trace when asked for.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dos_test {

struct QemuOptions {
  std::filesystem::path image;
  // The UltraSound's base port, its output written to card.wav; none: no card.
  std::optional<uint16_t> gus_port;
  // false: no video adapter at all (-vga none), so no VGA BIOS answers.
  bool vga = true;
  // Every port access to ports.trace (QEMU's memory_region_ops_* events).
  bool trace_ports = false;
  // Keys sent through the monitor (`sendkey` names, e.g. "spc"), once the
  // debug console shows `keys_after_text` and then the BIOS tick count at
  // 0040:006C has advanced by `keys_after_ticks` (18.2 a second).
  std::vector<std::string> keys;
  std::string keys_after_text = "load=";
  uint32_t keys_after_ticks = 0;
  // The guest runs 10^9 / 2^shift instructions per emulated second (see
  // qemu_run.cpp); 8 or 9 is a machine slower than the program's handler.
  int icount_shift = 5;
  // QEMU is killed after this much wall time.
  std::chrono::milliseconds timeout{60'000};
};

struct QemuRun {
  std::filesystem::path folder;  // fresh for each run: console, WAV, trace
  bool timed_out = false;
  bool keys_sent = false;
  int status = -1;  // QEMU's exit status; -1 when it was killed
  // From the "exit=N" line the boot disk's DOS writes at termination.
  std::optional<int> exit_code;
  std::string console;  // everything written to port 0xE9
  // "name=value" lines in order (a trailing CR dropped); the program's own
  // reports start after the DOS's "load=" line.
  std::vector<std::pair<std::string, std::string>> lines;
  std::map<std::string, std::string> values;  // the last value of each name
  // What the boot disk's DOS found after the program: the video mode and
  // the keys left in the BIOS buffer (video_mode=, keys_waiting=).
  std::vector<uint8_t> vga;                   // the 64,000 bytes after "vga="
  std::string qemu_stderr;

  std::filesystem::path wav() const { return folder / "card.wav"; }
  std::filesystem::path trace() const { return folder / "ports.trace"; }
  // A value as a number (decimal, or hex with 0x); fails the test if absent.
  long number(const std::string& name) const;
  // What went wrong, for failure messages: the status and QEMU's stderr.
  std::string describe() const;
};

// Removes a run's folder when the test ends without a failure (a trace is
// tens of megabytes); a failed test's folder stays for a look, its path in
// the failure messages.
class RemovedIfPassed {
 public:
  explicit RemovedIfPassed(std::filesystem::path folder) : folder_(std::move(folder)) {}
  RemovedIfPassed(const RemovedIfPassed&) = delete;
  RemovedIfPassed& operator=(const RemovedIfPassed&) = delete;
  ~RemovedIfPassed();

 private:
  std::filesystem::path folder_;
};

// isa-debug-exit ends QEMU with status (code << 1) | 1, taken modulo 256.
constexpr int qemu_status_for_exit_code(int code) { return ((code << 1) | 1) & 0xFF; }

// A clean return to DOS with `code`: the prompt's text mode back and no key
// left over to become the first character of the next command.
void expect_returned_to_dos(const QemuRun& run, int code);

// The QEMU settings shared by every run (see qemu_run.cpp for why).
std::vector<std::string> qemu_arguments(const QemuOptions& options, const std::filesystem::path& folder);

QemuRun run_qemu(const QemuOptions& options, const std::string& name);

// Splits the debug console into lines and values; "vga=" takes 64,000 raw
// bytes and then a newline.
void parse_console(QemuRun& run);

// The tests that run QEMU. They are configured only where its program was
// found, and skip where it has gone since.
class QemuTest : public ::testing::Test {
 protected:
  void SetUp() override;
};
template <class Param>
class QemuTestWithParam : public QemuTest, public ::testing::WithParamInterface<Param> {};

}  // namespace dos_test
