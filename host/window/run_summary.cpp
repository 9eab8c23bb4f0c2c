/*
 * Measures a run by sampling the wall clock and the machine's counters and printing the difference
 * between two samples. The constructor takes the first one; poll() reports from the previous
 * periodic sample to now, and at_exit() from the first sample to the end.
 */
#include "host/window/run_summary.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace host {

namespace {
double seconds_between(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}
}  // namespace

RunSummary::RunSummary(const char* setting, pc::Machine& machine, const AudioOutput& audio)
    : machine_(machine), audio_(audio) {
  if (!setting) return;
  enabled_ = true;
  // Text that is not a number parses as 0, which leaves period_ empty, so only the exit line is
  // printed.
  const long seconds = std::strtol(setting, nullptr, 10);
  if (seconds > 0) period_ = std::chrono::seconds(seconds);
  start_ = last_ = take();
}

RunSummary::Sample RunSummary::take() {
  // The wall clock is read after the lock is taken, so waiting for the lock does not come between
  // it and the counters.
  std::lock_guard guard(machine_.lock());
  return {std::chrono::steady_clock::now(), machine_.now(), machine_.timer_interrupts(), machine_.bios().tick_count()};
}

void RunSummary::poll() {
  if (!period_ || std::chrono::steady_clock::now() - last_.wall < *period_) return;
  const Sample now = take();
  print("summary", last_, now);
  // The next interval starts at the sample just printed, so no tick is lost between two lines.
  last_ = now;
}

void RunSummary::at_exit() {
  if (enabled_) print("summary at exit", start_, take());
}

// Rates over the interval; counts of the audio callbacks since the start.
void RunSummary::print(const char* label, const Sample& from, const Sample& to) const {
  const double wall = seconds_between(from.wall, to.wall);
  const double machine = static_cast<double>(to.machine_time - from.machine_time) / pc::time_units_per_second;
  const uint32_t ticks = to.bios_ticks - from.bios_ticks;
  std::fprintf(stderr,
               "gf1torus: %s: wall %.1f s, machine %.1f s, timer interrupts %llu, bios ticks %u (%u in all), "
               "%.2f per machine second, %.2f per wall second; audio callbacks %llu, late %llu\n",
               label, wall, machine, static_cast<unsigned long long>(to.interrupts - from.interrupts), ticks,
               to.bios_ticks, machine > 0 ? ticks / machine : 0.0, wall > 0 ? ticks / wall : 0.0,
               static_cast<unsigned long long>(audio_.callbacks()), static_cast<unsigned long long>(audio_.late_callbacks()));
}

}  // namespace host
