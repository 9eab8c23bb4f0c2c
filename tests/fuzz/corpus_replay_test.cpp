// Every committed fuzz input, the seed corpus and the regression inputs (the
// module limits that the loader and player guard, and whatever the fuzzer
// found), run through the fuzzer's own entry. Under the sanitizer build this
// is the fuzzer's check on every submission.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

class CommittedInput : public ::testing::TestWithParam<fs::path> {};

TEST_P(CommittedInput, LoadsAndPlaysWithoutFault) {
  const std::vector<uint8_t> bytes = bytes_of(GetParam());
  const fuzz::Outcome outcome = fuzz::run_module_input(bytes.data(), bytes.size());
  if (outcome == fuzz::Outcome::too_large)
    GTEST_SKIP() << bytes.size() << " bytes do not fit the module image of this build";
  RecordProperty("outcome", outcome == fuzz::Outcome::played ? "played" : "not loaded");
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
