// One voice's volume ramp: it moves the 12-bit volume by a fixed increment
// every 1, 8, 64 or 512 frames until it would cross its bound.
#pragma once

#include <cstdint>

namespace pc {

struct Gf1Ramp {
  uint8_t rate = 0;       // register 0x06
  uint8_t start = 0;      // register 0x07: the lower bound is start << 4
  uint8_t end = 0;        // register 0x08: the upper bound is end << 4
  uint8_t control = 0x03; // register 0x0D; power-on: stopped
  // Frames run since the last update (or since the ramp was started).
  uint32_t frames_since_update = 0;

  void write_rate(uint8_t value);
  void write_control(uint8_t value);

  bool running() const { return (control & 0x03) == 0; }
  uint32_t frames_per_update() const { return 1u << (3 * (rate >> 6)); }
  uint32_t frames_to_update() const { return frames_per_update() - frames_since_update; }

  // Updates until and including the one that crosses the bound ahead, for a
  // ramp at `volume` (~0 when it never does).
  uint64_t updates_to_crossing(int volume) const;
  // The change of one update that does not cross.
  int step() const;

  // Counts `frames` run frames (at most frames_to_update()); on the last one
  // the increment is applied. Returns the volume after them.
  int run(int volume, uint32_t frames);

 private:
  int update(int volume);
};

}  // namespace pc
