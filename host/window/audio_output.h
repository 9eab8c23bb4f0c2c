// The card's output on the host's audio device. The device's demand for
// samples is what runs the machine's time: each callback runs the machine
// until enough card frames exist, converted from the card's rate to the
// device's as they come (host/window/sound_resampler.h). Without a device, a
// wall-clock thread runs the time, silent.
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "host/window/sound_resampler.h"
#include "pc/machine.h"

namespace host {

class AudioOutput : public pc::AudioSink {
 public:
  explicit AudioOutput(pc::Machine& machine) : machine_(machine) {}
  ~AudioOutput() override;
  // Starts the machine's time: on the audio device if one opens (true), else
  // on a wall-clock thread (false, with the reason in error()).
  bool start(int device_buffer_frames);
  void stop();
  // The device's share of the card's output, in percent (0 = mute): scaled
  // on the way to the device only, never in what the card computes.
  void set_volume(int percent) { volume_percent_ = percent; }
  // Paused (the inspector's pause): the machine's time stands, the device
  // gets silence, and what runs meanwhile (the inspector's steps) is not
  // played.
  void set_paused(bool paused) { paused_ = paused; }
  const std::string& error() const { return error_; }

  // Measured while running, for the README's figures.
  int device_rate() const { return obtained_.freq; }
  int device_buffer_frames() const { return obtained_.samples; }
  uint64_t callbacks() const { return callbacks_; }
  // Callbacks that came later than one buffer after the previous one (the
  // device may have run dry).
  uint64_t late_callbacks() const { return late_callbacks_; }
  // The most device frames left over after a callback: what our side holds
  // on top of the device's buffer.
  int max_held_frames() const { return max_held_frames_; }
  // The longest callback (running the machine and converting its output).
  uint64_t max_callback_ns() const { return max_callback_ns_; }

  void on_frames(const int16_t* interleaved, size_t frames) override;

 private:
  static void callback(void* self, Uint8* out, int bytes);
  void fill(Uint8* out, int bytes);
  void run_wall_clock();

  pc::Machine& machine_;
  SDL_AudioDeviceID device_ = 0;
  SDL_AudioSpec obtained_{};
  SoundResampler resampler_;
  int card_rate_ = 0;
  std::vector<int16_t> converted_;  // device frames not yet handed over, interleaved
  std::thread clock_thread_;
  std::atomic<bool> running_{false};
  std::atomic<int> volume_percent_{100};
  std::atomic<bool> paused_{false};
  std::string error_;
  // Counted on the audio thread, read by the foreground's summary.
  std::atomic<uint64_t> callbacks_{0}, late_callbacks_{0};
  std::atomic<int> max_held_frames_{0};
  std::atomic<uint64_t> max_callback_ns_{0};
  uint64_t last_callback_ns_ = 0;
};

}  // namespace host
