// The boot disk (tools/dos_boot) with small programs of its own: what a DOS
// program finds at start, the memory services with DOS's rules, loading a
// .COM and an MZ .EXE beyond 64 KiB, termination, and the harness's keys and
// time limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "dos_programs.h"
#include "tests/dos/qemu_run.h"

namespace {

using dos_test::QemuOptions;
using dos_test::QemuRun;
using dos_test::run_qemu;

QemuRun boot(const std::string& stem, QemuOptions options = {}) {
  options.image = std::filesystem::path(dos_programs::images) / (stem + ".img");
  if (options.timeout == QemuOptions{}.timeout) options.timeout = std::chrono::seconds(20);
  return run_qemu(options, stem);
}

// Each test's runs leave their folder only when it fails.
class BootDisk : public dos_test::QemuTest {
 protected:
  QemuRun boot(const std::string& stem, QemuOptions options = {}) {
    QemuRun run = ::boot(stem, std::move(options));
    folders_.push_back(std::make_unique<dos_test::RemovedIfPassed>(run.folder));
    return run;
  }

 private:
  std::vector<std::unique_ptr<dos_test::RemovedIfPassed>> folders_;
};

// The test programs report 16-bit values in hex.
long hex(const QemuRun& run, const std::string& name) {
  const auto it = run.values.find(name);
  if (it == run.values.end()) {
    ADD_FAILURE() << "no " << name << " in the report; " << run.describe();
    return -1;
  }
  return std::strtol(it->second.c_str(), nullptr, 16);
}

void expect_exit(const QemuRun& run, int code) {
  EXPECT_FALSE(run.timed_out) << run.describe();
  ASSERT_TRUE(run.exit_code.has_value()) << run.describe();
  EXPECT_EQ(*run.exit_code, code);
  EXPECT_EQ(run.status, dos_test::qemu_status_for_exit_code(code)) << run.describe();
}

TEST_F(BootDisk, ComStartsWithItsPspEnvironmentAndAllMemory) {
  const QemuRun run = boot("memory");
  expect_exit(run, 42);
  ASSERT_FALSE(run.lines.empty());
  EXPECT_EQ(run.lines.front(), std::make_pair(std::string("load"), std::string("com")));
  const long psp = hex(run, "psp");
  EXPECT_EQ(hex(run, "top"), 639 * 64) << "the first paragraph past the block: what int 12h reports";
  EXPECT_EQ(hex(run, "sp"), 0xFFFC) << "0xFFFE at entry, less the report's own push";
  EXPECT_EQ(hex(run, "int20"), 0x20CD);
  EXPECT_EQ(hex(run, "tail"), 0x0D00) << "an empty command tail";
  EXPECT_EQ(hex(run, "mcb_type"), 'Z');
  EXPECT_EQ(hex(run, "mcb_owner"), psp);
  EXPECT_EQ(hex(run, "mcb_size"), 639 * 64 - psp);
  EXPECT_EQ(hex(run, "env_head"), 0) << "no variables";
  EXPECT_EQ(hex(run, "env_count"), 1) << "then the program's path";
  EXPECT_EQ(hex(run, "env_mcb_type"), 'M');
  EXPECT_EQ(hex(run, "env_mcb_owner"), psp);
  EXPECT_LT(hex(run, "env"), psp);
}

// name, ax, bx, carry; -1: not checked. The program's block is P (its PSP)
// and the top T; blocks A, B, C, D follow first fit from P + 0x1001 on.
struct DosCall {
  const char* name;
  long ax, bx, carry;
};

TEST_F(BootDisk, MemoryServicesFollowDosRules) {
  const QemuRun run = boot("memory");
  expect_exit(run, 42);
  const long p = hex(run, "psp"), top = hex(run, "top");
  const long a = p + 0x1001, b = a + 0x101, d = b + 0x201, e = d + 0x101;
  const DosCall calls[] = {
      {"alloc_full", 8, 0, 1},               // the program owns all memory
      {"shrink", -1, 0x1000, 0},
      {"alloc_a", a, 0x100, 0},
      {"alloc_b", b, 0x200, 0},
      {"free_a", -1, -1, 0},
      {"alloc_c", a, 0x80, 0},               // first fit: A's place
      {"alloc_d", d, 0x100, 0},              // too big for the rest of it
      {"free_bad", 9, -1, 1},
      {"resize_bad", 9, -1, 1},
      {"grow_blocked", 8, 0x1000, 1},        // C follows: no more than it has
      {"free_c", -1, -1, 0},
      {"grow_short", 8, 0x1101, 1},          // C and the rest of A merged: 0x101
      {"grow_exact", -1, 0x1101, 0},
      {"shrink_again", -1, 0x1000, 0},
      {"alloc_huge", 8, top - e, 1},         // the largest: from behind D to the top
      {"alloc_largest", e, top - e, 0},
      {"alloc_all_free", 8, top - (p + 0x1001), 1},  // all freed runs merged
      {"unsupported", 1, -1, 1},             // AH=30h: not served
  };
  for (const DosCall& call : calls) {
    SCOPED_TRACE(call.name);
    const std::string name = call.name;
    if (call.ax >= 0) {
      EXPECT_EQ(hex(run, name + ".ax"), call.ax);
    }
    if (call.bx >= 0) {
      EXPECT_EQ(hex(run, name + ".bx"), call.bx);
    }
    EXPECT_EQ(hex(run, name + ".cf"), call.carry);
  }
  EXPECT_EQ(run.values.count("dos_unsupported"), 1u);
  EXPECT_EQ(run.values.at("dos_unsupported"), "21h/30");
  EXPECT_EQ(run.values.count("print"), 1u) << "AH=09h reaches the debug console";
  EXPECT_EQ(run.values.at("print"), "ok");
  EXPECT_EQ(hex(run, "print.ax") & 0xFF, '$');
  // AH=40h: the bytes as they are, '$' among them, to handles 1 and 2; no
  // other handle. AH=02h: one character.
  EXPECT_NE(run.console.find("wrote=$ok\r\n"), std::string::npos);
  EXPECT_EQ(std::count(run.lines.begin(), run.lines.end(), std::make_pair(std::string("wrote"), std::string("$ok"))), 2);
  for (const char* handle : {"write1", "write2"}) {
    EXPECT_EQ(hex(run, std::string(handle) + ".ax"), 11) << handle;
    EXPECT_EQ(hex(run, std::string(handle) + ".cf"), 0) << handle;
  }
  EXPECT_EQ(hex(run, "write5.ax"), 6) << "invalid handle";
  EXPECT_EQ(hex(run, "write5.cf"), 1);
  EXPECT_EQ(hex(run, "char.ax") & 0xFF, 'c');
  EXPECT_NE(run.console.find("c\n"), std::string::npos);
  EXPECT_EQ(run.values.count("after_exit"), 0u) << "AH=4Ch does not return";
}

TEST_F(BootDisk, ExeBeyond64KiBIsRelocatedAndStartsWhereItsHeaderSays) {
  const QemuRun run = boot("bigexe");
  expect_exit(run, 3);
  EXPECT_EQ(run.values.at("load"), "exe");
  const long psp = hex(run, "ds"), image = psp + 0x10;
  EXPECT_EQ(hex(run, "es"), psp);
  EXPECT_EQ(hex(run, "cs"), image);
  EXPECT_EQ(hex(run, "ss"), image + 0x1200);
  EXPECT_EQ(hex(run, "sp"), 0x200 - 2);
  EXPECT_EQ(hex(run, "far_seg"), image + 0x1100) << "a relocation in the code";
  EXPECT_EQ(hex(run, "stack_seg"), image + 0x1200);
  EXPECT_EQ(hex(run, "far_pointer"), image) << "a relocation 68 KiB into the image";
  EXPECT_EQ(hex(run, "far_marker"), 0xBEEF);
  EXPECT_EQ(hex(run, "last_word"), 0x5AA5) << "the image's last word";
  EXPECT_EQ(hex(run, "fill_errors"), 0) << "every paragraph in its place";
  EXPECT_EQ(run.values.at("far"), "printed");
}

TEST_F(BootDisk, ComEndingWithRetExitsWithCodeZero) {
  const QemuRun run = boot("ret");
  expect_exit(run, 0);
  EXPECT_EQ(run.values.at("hello"), "dos");
}

TEST_F(BootDisk, ProgramTooLargeForItsSegmentIsRefused) {
  const QemuRun run = boot("toobig");
  expect_exit(run, 255);
  EXPECT_EQ(run.values.count("load"), 0u);
  EXPECT_EQ(run.values.at("dos_error"), "the program does not fit in memory");
}

TEST_F(BootDisk, KeySentThroughTheMonitorReachesTheBios) {
  QemuOptions options;
  options.keys = {"a"};
  options.keys_after_text = "ready=";
  options.keys_after_ticks = 5;
  const QemuRun run = boot("keywait", options);
  EXPECT_TRUE(run.keys_sent);
  expect_exit(run, 'a');
  EXPECT_EQ(hex(run, "key"), 0x1E61) << "scan code 1Eh, 'a'";
  EXPECT_GE(hex(run, "ticks_after") - hex(run, "ticks_before"), 5) << "the BIOS's timer handler runs";
}

TEST_F(BootDisk, RunThatNeverEndsIsStoppedAtItsTimeout) {
  QemuOptions options;
  options.timeout = std::chrono::milliseconds(2500);  // the boot takes about 0.3 s
  const auto start = std::chrono::steady_clock::now();
  const QemuRun run = boot("hang", options);
  EXPECT_TRUE(run.timed_out);
  EXPECT_FALSE(run.exit_code.has_value());
  EXPECT_EQ(run.values.count("h"), 1u) << "it did start";
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << "killed at once";
}

TEST(DebugConsole, VgaDumpIsTakenAsRawBytesBetweenLines) {
  dos_test::QemuRun run;
  std::string vga(64000, '\n');
  vga[0] = '=';
  vga[63999] = 'x';
  run.console = "load=exe\nframes=12\r\nvga=" + vga + "\nexit=0\n";
  dos_test::parse_console(run);
  ASSERT_EQ(run.vga.size(), 64000u);
  EXPECT_EQ(run.vga[0], '=');
  EXPECT_EQ(run.vga[1], '\n');
  EXPECT_EQ(run.vga[63999], 'x');
  EXPECT_EQ(run.values.at("frames"), "12");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.lines.size(), 3u);
}

}  // namespace
