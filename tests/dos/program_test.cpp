// The real DOS program in QEMU, on the boot disk, beside the emulated PC's
// capture of the same program: one QEMU run per test build, several checks
// from each.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "dos/exit_codes.h"
#include "dos_programs.h"
#include "tests/dos/loudness.h"
#include "tests/dos/port_trace.h"
#include "tests/dos/qemu_run.h"
#include "tests/support/png_reader.h"
#include "tests/support/run_demo.h"

namespace {

using dos_test::QemuOptions;
using dos_test::QemuRun;

constexpr uint16_t card_port = 0x210;
// The BIOS tick count after the program starts at which the key is sent:
// about 5.5 s, of which the port trace and the sound compare the first 4 s.
constexpr uint32_t key_after_ticks = 100;
// At about 1000 timer interrupts a second this is the same four seconds as `compared_seconds`, and
// it ends well before the key arrives.
constexpr uint32_t compared_interrupts = 4000;
constexpr double compared_seconds = 4;
// Longer than the compared part, so the cut at `compared_interrupts` falls inside the capture.
constexpr double capture_seconds = 6;

// A program and its boot disk share a file name up to the extension.
std::filesystem::path image_of(const char* program) {
  return std::filesystem::path(dos_programs::images) / (std::filesystem::path(program).stem().string() + ".IMG");
}

// Sets the image and the timeout itself, replacing whatever the caller put there; the other
// options pass through.
QemuRun run_program(const char* program, QemuOptions options, const std::string& name) {
  options.image = image_of(program);
  options.timeout = std::chrono::seconds(90);
  return dos_test::run_qemu(options, name);
}

// The emulated PC's capture of the program (card at 0x210, 70 frames a
// second), in a folder of its own.
std::filesystem::path capture(const std::string& name, double seconds, const std::string& extra) {
  const std::filesystem::path dir = test::fresh_folder("capture-" + name);
  const test::DemoRun run =
      test::run_demo("--capture '" + dir.string() + "' --seconds " + std::to_string(seconds) + " " + extra);
  // EXPECT, since ASSERT cannot be used in a function that returns a value. The caller goes on
  // after a failed capture.
  EXPECT_EQ(run.exit_code, 0) << run.stderr_text;
  return dir;
}

void expect_returned_to_dos(const QemuRun& run) { dos_test::expect_returned_to_dos(run, 0); }

// A peak of 0 would mean that nothing was measured, and a peak equal to the size that the stack
// was used to its last byte, so both bounds are strict. The interrupt stack is measured
// separately, and its depth of at least 1 shows that a handler ran.
void expect_stacks_below_their_sizes(const QemuRun& run) {
  EXPECT_GT(run.number("stack_peak"), 0);
  EXPECT_LT(run.number("stack_peak"), run.number("stack_size"));
  EXPECT_GT(run.number("isr_stack_peak"), 0);
  EXPECT_LT(run.number("isr_stack_peak"), run.number("isr_stack_size"));
  EXPECT_GE(run.number("isr_depth_peak"), 1);
}

int16_t peak(const test::Wav& wav) {
  int peak = 0;
  for (int16_t s : wav.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  // The magnitude of -32768 is 32768, one more than int16_t holds, hence the clamp.
  return static_cast<int16_t>(std::min(peak, 32767));
}

class DosProgram : public dos_test::QemuTest {};

// One QEMU run and one capture feed all the blocks below. Each block has its own scope so that its
// trace names the failing part, but a failed ASSERT in one ends the whole test and skips the later
// ones.
TEST_F(DosProgram, PlaysUntilAKeyInStepWithThePoweredPc) {
  QemuOptions options;
  options.gus_port = card_port;
  options.trace_ports = true;
  options.keys = {"spc"};
  options.keys_after_ticks = key_after_ticks;
  const QemuRun run = run_program(dos_programs::report, options, "report");
  const std::filesystem::path reference = capture("report", capture_seconds, "--trace-ports --no-frames");
  const dos_test::RemovedIfPassed cleanup_run(run.folder), cleanup_reference(reference);

  {
    SCOPED_TRACE("a key returns it to DOS with exit code 0");
    EXPECT_TRUE(run.keys_sent) << run.describe();
    expect_returned_to_dos(run);
    EXPECT_GT(run.number("frames"), 100);
    // The screen it left: the torus's faces over the bands and the background.
    ASSERT_EQ(run.vga.size(), 64000u) << run.describe();
    // Counts how often each palette index occurs among the 320 x 200 pixels. The bands, the
    // background and the 32 face shades must add up to all 64,000, so a single stray pixel of
    // another index fails.
    std::array<size_t, 256> colours{};
    for (uint8_t index : run.vga) ++colours[index];
    EXPECT_GT(colours[119], 10'000u) << "the bands";
    EXPECT_GT(colours[240], 10'000u) << "the background";
    size_t faces = 0;
    for (int i = 11; i <= 42; ++i) faces += colours[static_cast<size_t>(i)];
    EXPECT_GT(faces, 1'000u) << "the torus";
    EXPECT_EQ(colours[119] + colours[240] + faces, 64000u) << "nothing else";
  }
  {
    SCOPED_TRACE("the timer against the CMOS clock, and the BIOS's share of it");
    const long seconds = run.number("rtc_seconds"), interrupts = run.number("rtc_interrupts");
    const long ticks = run.number("rtc_bios_ticks");
    ASSERT_GE(seconds, 3) << run.describe();
    // The CMOS clock is the independent measure here: over 5 s, 4950 to 5050 interrupts pass. The
    // minimum of 3 s above also keeps the divisor from being 0.
    EXPECT_NEAR(static_cast<double>(interrupts) / static_cast<double>(seconds), 1000.0, 10.0);
    // The BIOS expects about 18.2 ticks a second, which is every 55th interrupt at 1000 a second.
    // For 90 ticks, 4895 to 5005 interrupts pass, one tick's worth either way.
    EXPECT_NEAR(static_cast<double>(ticks) * 55, static_cast<double>(interrupts), 55.0) << "one tick per 55";
  }
  {
    SCOPED_TRACE("stacks");
    expect_stacks_below_their_sizes(run);
  }
  {
    SCOPED_TRACE("the card's sound against the emulated PC's");
    const test::Wav qemu = test::read_wav(run.wav());
    const test::Wav pc = test::read_wav(reference / "audio.wav");
    EXPECT_GT(peak(qemu), 1000) << "silent";
    // Both start with the program; QEMU's WAV also holds the boot before it.
    const dos_test::Alignment best = dos_test::best_alignment(
        dos_test::loudness_envelope(qemu), dos_test::loudness_envelope(pc), compared_seconds, 2.0);
    // The bound is loose because two different card emulations mix the sound; the peak check above
    // catches silence, which has no shape to correlate.
    EXPECT_GE(best.correlation, 0.4) << "best at an offset of " << best.offset_seconds << " s";
    std::printf("loudness envelope correlation %.3f at offset %.2f s\n", best.correlation, best.offset_seconds);
  }
  {
    SCOPED_TRACE("the port conversation with the timer and the card");
    const std::vector<dos_test::PortAccess> qemu_all =
        dos_test::timer_and_card(dos_test::read_qemu_trace(run.trace()), card_port);
    const std::vector<dos_test::PortAccess> pc_all =
        dos_test::timer_and_card(dos_test::read_capture_trace(reference / "ports.log"), card_port);
    // The DOS platform's own card probe comes first; the emulated PC has none.
    ASSERT_GT(qemu_all.size(), dos_programs::card_probe_accesses);
    // The probe's accesses are cut off so that index 0 is the same access in both traces; the size
    // check before it keeps the iterator in range.
    const std::vector<dos_test::PortAccess> qemu(qemu_all.begin() + dos_programs::card_probe_accesses, qemu_all.end());
    // Both runs cover the start-up and the first seconds of music.
    const auto covered = std::find_if(pc_all.begin(), pc_all.end(),
                                      [](const dos_test::PortAccess& a) { return a.irq >= compared_interrupts; });
    const std::vector<dos_test::PortAccess> pc(pc_all.begin(), covered);
    // The loop below runs over the emulated PC's lines and indexes QEMU's with the same number.
    // There is one line per access, so this check also keeps those indices in range.
    ASSERT_GE(qemu.size(), pc.size()) << "the QEMU run ended before the compared part";
    const std::vector<std::string> a = dos_test::comparable_lines(qemu, card_port);
    const std::vector<std::string> b = dos_test::comparable_lines(pc, card_port);
    // `first` starts past the end, which the message reads as no difference and prints empty text
    // for.
    size_t differences = 0, first = b.size();
    for (size_t i = 0; i < b.size(); ++i) {
      if (a[i] == b[i]) continue;
      if (differences++ == 0) first = i;
    }
    EXPECT_EQ(differences, 0u) << "of " << b.size() << " accesses; the first at " << first << ": QEMU "
                               << (first < b.size() ? a[first] : "") << ", emulated PC "
                               << (first < b.size() ? b[first] : "");
    std::printf("port accesses compared: %zu\n", b.size());

    // The exit, whenever the key came: output off, the timer's rate back,
    // every voice silenced, as on the emulated PC.
    const std::vector<std::string> qemu_exit = dos_test::exit_lines(qemu, card_port);
    // Taken from the uncut trace, since `pc` stops at `compared_interrupts` and lacks the exit.
    const std::vector<std::string> pc_exit = dos_test::exit_lines(pc_all, card_port);
    // Two traces without an exit would both give empty lists and compare equal.
    EXPECT_GT(pc_exit.size(), 3u);
    EXPECT_EQ(qemu_exit, pc_exit);
  }
}

struct StopCase {
  const char* name;
  const char* program;
};

class DosProgramStops : public dos_test::QemuTestWithParam<StopCase> {};

TEST_P(DosProgramStops, WithTheFrameOfThePoweredPcAtThatIteration) {
  // No keys are set: these builds end by themselves at `stop_frame`, which the frame count below
  // confirms.
  QemuOptions options;
  options.gus_port = card_port;
  const QemuRun run = run_program(GetParam().program, options, GetParam().name);
  const dos_test::RemovedIfPassed cleanup_run(run.folder);
  expect_returned_to_dos(run);
  EXPECT_EQ(run.number("frames"), static_cast<long>(dos_programs::stop_frame));
  expect_stacks_below_their_sizes(run);
  ASSERT_EQ(run.vga.size(), 64000u) << run.describe();

  // At 70 frames a second, with half a second to spare so that the wanted frame is surely
  // captured: frame 350 would give 5.5 s. Frames are left on here, as the comparison needs the
  // picture.
  const double seconds = dos_programs::stop_frame / 70.0 + 0.5;
  const std::filesystem::path reference = capture(GetParam().name, seconds, "");
  const dos_test::RemovedIfPassed cleanup_reference(reference);
  char frame[32];
  std::snprintf(frame, sizeof(frame), "frames/%06u.png", dos_programs::stop_frame);
  int width = 0, height = 0;
  // Palette indices are compared, not colours, so two palette entries of the same colour still
  // count as different.
  const std::vector<uint8_t> expected = test::read_png_indices(reference / frame, width, height);
  ASSERT_EQ(width, 320);
  ASSERT_EQ(height, 200);
  size_t differences = 0, first = 0;
  for (size_t i = 0; i < expected.size(); ++i) {
    if (run.vga[i] == expected[i]) continue;
    if (differences++ == 0) first = i;
  }
  // Offsets run row by row, 320 to a row: offset 1000 is x 40, y 3.
  EXPECT_EQ(differences, 0u) << "pixels differ; the first at x " << first % 320 << ", y " << first / 320
                             << ": QEMU " << int{run.vga[first]} << ", emulated PC " << int{expected[first]};
}

// The same check for the carried module and for the build with the largest module, so a picture
// that depended on the program's size would show up.
INSTANTIATE_TEST_SUITE_P(Builds, DosProgramStops,
                         ::testing::Values(StopCase{"carried_module", dos_programs::stop_at_frame},
                                           StopCase{"largest_module_exe", dos_programs::largest_module}),
                         [](const auto& p) { return std::string(p.param.name); });

// `line` is matched with the CR LF that ends it on the DOS console, so text cut short or continued
// does not pass.
struct RefusalCase {
  const char* name;
  std::filesystem::path image;
  bool vga;
  unsigned exit_code;
  const char* line;
};

class DosProgramRefuses : public dos_test::QemuTestWithParam<RefusalCase> {};

// Refusals, and the help text, come before the system touches the card or
// the timer.
TEST_P(DosProgramRefuses, WithItsLineBeforeTouchingTheCardOrTheTimer) {
  // No key is sent. A refusal that waited for one would run into the timeout and fail there.
  QemuOptions options;
  options.image = GetParam().image;
  options.vga = GetParam().vga;
  options.gus_port = card_port;
  options.trace_ports = true;
  options.timeout = std::chrono::seconds(30);
  const QemuRun run = dos_test::run_qemu(options, GetParam().name);
  const dos_test::RemovedIfPassed cleanup_run(run.folder);
  EXPECT_FALSE(run.timed_out) << run.describe();
  ASSERT_TRUE(run.exit_code.has_value()) << run.describe();
  EXPECT_EQ(*run.exit_code, static_cast<int>(GetParam().exit_code));
  EXPECT_NE(run.console.find(std::string(GetParam().line) + "\r\n"), std::string::npos) << run.console.substr(0, 600);
  EXPECT_EQ(run.number("keys_waiting"), 0);
  // Mode 3 is the 80-column colour text mode; it is checked where a VGA is present.
  if (GetParam().vga) EXPECT_EQ(run.number("video_mode"), 3) << "the screen as it was";
  const std::vector<dos_test::PortAccess> touched =
      dos_test::timer_and_card(dos_test::read_qemu_trace(run.trace()), card_port);
  // The message is built when the check fails, so `front` has an element to return.
  EXPECT_TRUE(touched.empty()) << touched.size() << " accesses, the first " << dos_test::design_form(touched.front());
}

// The case without a VGA runs the ordinary report program and takes the card away instead. Help is
// no refusal and so expects exit code 0, but it must leave the hardware alone just the same.
INSTANTIATE_TEST_SUITE_P(
    Builds, DosProgramRefuses,
    ::testing::Values(RefusalCase{"before_a_386", image_of(dos_programs::refuses_286), true, dos::exit_needs_386,
                                  "GF1TORUS needs a 386 or later processor."},
                      RefusalCase{"under_a_v86_monitor", image_of(dos_programs::refuses_v86), true,
                                  dos::exit_needs_real_mode,
                                  "GF1TORUS needs real mode: remove EMM386 or other V86 monitors."},
                      RefusalCase{"without_a_vga", image_of(dos_programs::report), false, dos::exit_needs_vga,
                                  "GF1TORUS needs a VGA."},
                      RefusalCase{"an_unknown_option", dos_programs::report_unknown_option, true,
                                  dos::exit_unknown_option,
                                  "GF1TORUS: unknown option /X; GF1TORUS /? tells what it takes."},
                      RefusalCase{"help", dos_programs::report_help, true, 0,
                                  "  SET ULTRASND=240,3,3,5,5    (port in hex, DMA, DMA, IRQ, IRQ)"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
