// The window's resampler (host/sound_resampler: four-point cubic, card rate
// to device rate as the frames come) beside libspeexdsp's, for the choice
// between them: quality as the tone-to-rest ratio of a sine of 1 to 15 kHz
// taken from the card's 30,870 Hz to 48,000 Hz (images and aliases count as
// the rest), delay as what each holds back of a stream, and speed.
#include <benchmark/benchmark.h>
#include <speex/speex_resampler.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "host/window/sound_resampler.h"

namespace {

constexpr int card_hz = 30870, device_hz = 48000;
constexpr size_t piece = 64;  // card frames per step, as in a window

std::vector<int16_t> sine(double hz, size_t frames) {
  std::vector<int16_t> in(2 * frames);
  for (size_t i = 0; i < frames; ++i)
    in[2 * i] = in[2 * i + 1] = static_cast<int16_t>(std::lround(16000 * std::sin(2 * M_PI * hz * i / card_hz)));
  return in;
}

std::vector<int16_t> through_cubic(const std::vector<int16_t>& in) {
  host::SoundResampler resampler;
  resampler.set_rates(card_hz, device_hz);
  std::vector<int16_t> out;
  for (size_t i = 0; i < in.size() / 2; i += piece)
    resampler.convert(in.data() + 2 * i, std::min(piece, in.size() / 2 - i), out);
  return out;
}

// quality 0..10; `held` gets the output frames it holds back.
std::vector<int16_t> through_speex(const std::vector<int16_t>& in, int quality, int* held) {
  int error = 0;
  SpeexResamplerState* state = speex_resampler_init(2, card_hz, device_hz, quality, &error);
  speex_resampler_skip_zeros(state);
  *held = speex_resampler_get_output_latency(state);
  std::vector<int16_t> out;
  int16_t buffer[2 * 256];
  for (size_t i = 0; i < in.size() / 2; i += piece) {
    spx_uint32_t in_frames = static_cast<spx_uint32_t>(std::min(piece, in.size() / 2 - i)), out_frames = 256;
    speex_resampler_process_interleaved_int(state, in.data() + 2 * i, &in_frames, buffer, &out_frames);
    out.insert(out.end(), buffer, buffer + 2 * out_frames);
  }
  speex_resampler_destroy(state);
  return out;
}

// The tone's power over the rest's, in dB, on the left channel, past the
// first 4,096 frames (both resamplers have settled there).
double tone_to_rest_db(const std::vector<int16_t>& out, double hz) {
  const size_t start = 4096, n = out.size() / 2 - start - 16;
  double a = 0, b = 0;
  for (size_t i = 0; i < n; ++i) {
    const double w = 2 * M_PI * hz * static_cast<double>(start + i) / device_hz;
    a += out[2 * (start + i)] * std::sin(w);
    b += out[2 * (start + i)] * std::cos(w);
  }
  a *= 2.0 / n;
  b *= 2.0 / n;
  double tone = 0, rest = 0;
  for (size_t i = 0; i < n; ++i) {
    const double w = 2 * M_PI * hz * static_cast<double>(start + i) / device_hz;
    const double fit = a * std::sin(w) + b * std::cos(w), x = out[2 * (start + i)];
    tone += fit * fit;
    rest += (x - fit) * (x - fit);
  }
  return 10 * std::log10(tone / rest);
}

// quality -1: the cubic.
void BM_Resampler(benchmark::State& state) {
  const int quality = static_cast<int>(state.range(0));
  int held = 2 * device_hz / card_hz + 1;  // the cubic waits for two card frames past its position
  auto convert = [&](const std::vector<int16_t>& in) {
    return quality < 0 ? through_cubic(in) : through_speex(in, quality, &held);
  };
  const std::vector<int16_t> second = sine(1000, card_hz);
  for (auto _ : state) benchmark::DoNotOptimize(convert(second));
  for (double hz : {1000.0, 5000.0, 10000.0, 13000.0, 15000.0})
    state.counters["db_at_" + std::to_string(static_cast<int>(hz / 1000)) + "k"] =
        tone_to_rest_db(convert(sine(hz, 2 * card_hz)), hz);
  state.counters["held_ms"] = 1000.0 * held / device_hz;
  state.SetLabel(quality < 0 ? "cubic" : "speex quality " + std::to_string(quality));
}
BENCHMARK(BM_Resampler)->Arg(-1)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
