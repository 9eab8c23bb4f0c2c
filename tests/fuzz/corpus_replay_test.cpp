// Every committed fuzz input, the seed corpus and the regression inputs (the
// module limits that the loader and player guard, and whatever the fuzzers
// found), run through each fuzz target's own entry. Under the sanitizer
// build this is the fuzzers' check on every submission.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/shared/port_trace.h"
#include "module/module_image.h"
#include "pc/machine.h"
#include "tests/fuzz/module_input.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> committed_inputs() {
  std::vector<fs::path> inputs;
  for (const char* folder : {"corpus", "regressions"})
    for (const auto& entry : fs::directory_iterator(fs::path(FUZZ_INPUT_DIR) / folder))
      if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') inputs.push_back(entry.path());
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

std::vector<uint8_t> bytes_of(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What a run shows outside: every port access in the trace's own notation,
// and the card's output.
class Outside : public pc::PortObserver, public pc::AudioSink {
 public:
  explicit Outside(pc::Machine& machine) : machine_(machine) {
    machine.bus().set_observer(this);
    machine.set_audio_sink(this);
  }
  ~Outside() override {
    machine_.bus().set_observer(nullptr);
    machine_.set_audio_sink(nullptr);
  }
  void on_port_access(pc::PortDirection direction, int width, uint16_t port, uint16_t value) override {
    trace += host::port_trace_line(machine_.timer_interrupts(), direction, width, port, value);
    trace += '\n';
  }
  void on_frames(const int16_t* interleaved, size_t frames) override {
    audio.insert(audio.end(), interleaved, interleaved + 2 * frames);
  }
  std::string trace;
  std::vector<int16_t> audio;

 private:
  pc::Machine& machine_;
};

class CommittedInput : public ::testing::TestWithParam<fs::path> {
 protected:
  void SetUp() override {
    bytes = bytes_of(GetParam());
    if (bytes.size() > 65535) GTEST_FAIL() << "a committed input over 65,535 bytes";
  }
  std::vector<uint8_t> bytes;
};

TEST_P(CommittedInput, PassesTheModuleFileChecks) {
  const fuzz::Outcome outcome = fuzz::check_module_file(bytes.data(), bytes.size());
  RecordProperty("outcome", outcome == fuzz::Outcome::accepted ? "accepted" : "refused");
}

TEST_P(CommittedInput, LoadsWithoutFault) {
  const fuzz::Outcome outcome = fuzz::load_module_input(bytes.data(), bytes.size());
  if (outcome == fuzz::Outcome::too_large)
    GTEST_SKIP() << bytes.size() << " bytes do not fit the module image of this build";
  RecordProperty("outcome", outcome == fuzz::Outcome::loaded ? "loaded" : "not loaded");
}

TEST_P(CommittedInput, PlaysWithoutFault) {
  const fuzz::Outcome outcome = fuzz::play_module_input(bytes.data(), bytes.size());
  if (outcome == fuzz::Outcome::too_large)
    GTEST_SKIP() << bytes.size() << " bytes do not fit the module image of this build";
  RecordProperty("outcome", outcome == fuzz::Outcome::played ? "played" : "not loaded");
}

// The fuzzers keep one machine and power it on again for each input: that
// must be a new machine's state. A machine that has played the carried song
// to its timer_stop, powered on again, gives the same port accesses, in the
// same interrupts, and the same sound as a new one.
TEST_P(CommittedInput, GivesANewMachinesTraceAndSoundOnAMachinePoweredOnAgain) {
  if (bytes.size() > module_image.bytes.size()) GTEST_SKIP() << "too large for the module image of this build";
  pc::Machine fresh;
  fuzz::Outcome fresh_outcome;
  std::string fresh_trace;
  std::vector<int16_t> fresh_audio;
  {
    Outside outside(fresh);
    fresh_outcome = fuzz::play_module_input(bytes.data(), bytes.size(), &fresh);
    fresh_trace = std::move(outside.trace);
    fresh_audio = std::move(outside.audio);
  }

  pc::Machine reused;
  const std::vector<uint8_t> song = bytes_of(fs::path(FUZZ_INPUT_DIR) / "corpus" / "song.mod");
  ASSERT_EQ(fuzz::play_module_input(song.data(), song.size(), &reused), fuzz::Outcome::played);
  reused.power_on();
  Outside outside(reused);
  EXPECT_EQ(fuzz::play_module_input(bytes.data(), bytes.size(), &reused), fresh_outcome);

  ASSERT_FALSE(fresh_trace.empty());
  EXPECT_TRUE(outside.trace == fresh_trace)
      << "the traces part at byte "
      << std::distance(fresh_trace.begin(), std::mismatch(fresh_trace.begin(), fresh_trace.end(),
                                                          outside.trace.begin(), outside.trace.end()).first);
  EXPECT_TRUE(outside.audio == fresh_audio) << "the sound differs";
}

std::string case_name(const ::testing::TestParamInfo<fs::path>& info) {
  std::string name = info.param.parent_path().filename().string() + "_" + info.param.stem().string();
  std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(Fuzz, CommittedInput, ::testing::ValuesIn(committed_inputs()), case_name);

// The folders are there and hold something: an empty replay would pass
// without checking anything.
TEST(CommittedInputs, IncludeTheSeedCorpus) {
  const std::vector<fs::path> inputs = committed_inputs();
  EXPECT_TRUE(std::any_of(inputs.begin(), inputs.end(),
                          [](const fs::path& p) { return p.parent_path().filename() == "corpus"; }));
}

}  // namespace
