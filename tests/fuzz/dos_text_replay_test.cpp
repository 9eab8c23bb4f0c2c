// Every committed input of the DOS text fuzzer (dos_text_corpus/), through
// its entry: the tail, the variable and the notices keep their promises.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/fuzz/dos_text_input.h"

namespace {

namespace fs = std::filesystem;

TEST(DosTextInputs, KeepTheirPromises) {
  std::vector<fs::path> inputs;
  for (const auto& entry : fs::directory_iterator(fs::path(FUZZ_INPUT_DIR) / "dos_text_corpus"))
    if (entry.is_regular_file()) inputs.push_back(entry.path());
  std::sort(inputs.begin(), inputs.end());
  ASSERT_GE(inputs.size(), 5u);
  for (const fs::path& input : inputs) {
    SCOPED_TRACE(input.filename().string());
    std::ifstream in(input, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fuzz::check_dos_text(bytes.data(), bytes.size());
  }
}

}  // namespace
