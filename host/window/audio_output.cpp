/*
 * Couples the machine's time to the host's audio device. SDL's callback takes what converted_
 * holds and steps the machine until there is enough; during those steps the machine hands its
 * frames to on_frames(), which resamples them into converted_. If no device opens, a thread
 * follows the steady clock instead and the frames are dropped. start() sets this object as the
 * machine's sink and stop() removes it after the device or thread has ended.
 */
#include "host/window/audio_output.h"

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "host/shared/powered_pc.h"
#include "host/shared/sound_steps.h"
#include "host/window/sdl_library.h"

namespace host {

namespace {
// The steady clock does not jump when the system time is set, so differences between two readings
// are usable as durations.
uint64_t monotonic_ns() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}
// ALSA reports every step of a failed open on stderr itself (eight lines
// without a sound card), ahead of the one line with SDL's reason that we
// print. Its error handler, set on the library before SDL loads the same
// one, keeps it quiet.
void ignore_alsa_error(const char*, int, const char*, int, const char*, ...) {}

void quiet_alsa() {
  // A static initialiser runs once per process, so later starts do not load the library or set the
  // handler again.
  static const bool done = [] {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return false;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (!set) return false;
    set(ignore_alsa_error);
    return true;  // the library stays loaded for SDL
  }();
  (void)done;
}

}  // namespace

AudioOutput::~AudioOutput() { stop(); }

bool AudioOutput::start(int device_buffer_frames) {
  machine_.set_audio_sink(this);
  error_.clear();
  quiet_alsa();
  if (load_sdl(error_) && sdl.SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(device_buffer_frames);
    want.callback = &AudioOutput::callback;
    want.userdata = this;
    // Only the rate may differ from the request. SDL converts the format and channel count itself
    // if it must, so fill() can rely on 16-bit stereo, and obtained_.freq goes to the resampler.
    device_ = sdl.SDL_OpenAudioDevice(nullptr, 0, &want, &obtained_, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  }
  if (device_ == 0) {
    if (error_.empty()) error_ = sdl.SDL_GetError();
    // Set before the thread starts, as its loop ends as soon as it sees false.
    running_ = true;
    clock_thread_ = std::thread([this] { run_wall_clock(); });
    return false;
  }
  running_ = true;
  sdl.SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioOutput::stop() {
  if (!running_) return;
  running_ = false;
  if (device_) {
    sdl.SDL_CloseAudioDevice(device_);  // waits for a running callback
    device_ = 0;
  }
  // The thread sees running_ false after its current sleep of 2 ms, so the join is short.
  if (clock_thread_.joinable()) clock_thread_.join();
  machine_.set_audio_sink(nullptr);
  converted_.clear();
  // Zero matches no real rate, so the first frames after another start() set the resampler's rates
  // anew for the device then open.
  card_rate_ = 0;
}

void AudioOutput::on_frames(const int16_t* interleaved, size_t frames) {
  if (!device_ || paused_) return;  // silent: the wall clock only keeps time, or a step runs
  const int rate = sound_rate_hz(machine_);
  if (rate != card_rate_) {
    resampler_.set_rates(rate, obtained_.freq);
    card_rate_ = rate;
  }
  resampler_.convert(interleaved, frames, converted_);
}

void AudioOutput::callback(void* self, Uint8* out, int bytes) { static_cast<AudioOutput*>(self)->fill(out, bytes); }

void AudioOutput::fill(Uint8* out, int bytes) {
  const uint64_t now = monotonic_ns();
  // For 1,024 frames at 48,000 Hz this is about 21.3 ms, so a gap above about 42.7 ms counts as
  // late. The first nine callbacks are left out of the count.
  const uint64_t buffer_ns = static_cast<uint64_t>(obtained_.samples) * 1'000'000'000ull / obtained_.freq;
  if (callbacks_++ > 8 && now - last_callback_ns_ > buffer_ns * 2) ++late_callbacks_;
  last_callback_ns_ = now;
  if (paused_) {
    std::memset(out, 0, static_cast<size_t>(bytes));
    return;
  }
  // Held from here to the end, over the machine's steps and the handover of converted_.
  std::lock_guard guard(machine_.lock());
  const size_t samples = static_cast<size_t>(bytes) / sizeof(int16_t);
  while (converted_.size() < samples) run_sound_step(machine_);
  std::memcpy(out, converted_.data(), samples * sizeof(int16_t));
  // Scales the device's copy only, so frames left in converted_ keep full level and a new volume
  // applies from the next callback.
  if (const int volume = volume_percent_; volume != 100) {
    int16_t* device = reinterpret_cast<int16_t*>(out);
    for (size_t i = 0; i < samples; ++i)
      device[i] = static_cast<int16_t>(std::clamp(device[i] * volume / 100, -32768, 32767));
  }
  // Steps rarely end exactly on the device's demand; the surplus moves to the front for the next
  // callback.
  converted_.erase(converted_.begin(), converted_.begin() + static_cast<std::ptrdiff_t>(samples));
  max_held_frames_ = std::max(max_held_frames_.load(), static_cast<int>(converted_.size() / 2));
  max_callback_ns_ = std::max(max_callback_ns_.load(), monotonic_ns() - now);
}

void AudioOutput::run_wall_clock() {
  auto start = std::chrono::steady_clock::now();
  pc::Time machine_start = machine_.now();
  while (running_) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (paused_) {  // on from where the pause left it, without a burst
      std::lock_guard guard(machine_.lock());
      start = std::chrono::steady_clock::now();
      machine_start = machine_.now();
      continue;
    }
    // Measured from the common start rather than added up as 2 ms per turn, so a sleep that lasts
    // too long is made up by the next run.
    const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    machine_.run_until(machine_start + pc::time_of(static_cast<uint64_t>(elapsed.count()), 1'000'000));
  }
}

}  // namespace host
