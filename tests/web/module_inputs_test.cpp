// The page takes the inputs the fuzzers take: every committed fuzz input
// (tests/fuzz/corpus and regressions) goes through the browser build's module
// choice and capture entry under node and ends as the native host ends it:
// the same refusal line, or the same exit code, and no trap.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <map>
#include <string>
#include <vector>

#include "tests/support/run_demo.h"

namespace {

namespace fs = std::filesystem;

constexpr int seconds_played = 5;

std::vector<fs::path> committed_inputs() {
  std::vector<fs::path> inputs;
  for (const char* folder : {"corpus", "regressions"})
    for (const auto& entry : fs::directory_iterator(fs::path(DEMO_SOURCE_DIR) / "tests" / "fuzz" / folder))
      if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') inputs.push_back(entry.path());
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

// What the native host makes of a file, in the node script's notation:
// "refusal=<reason>" (its stderr line without "gf1torus: FILE: ") or
// "exit_code=<N>". `folder` is this run's own: runs go side by side.
std::string native_outcome(const fs::path& input, const fs::path& folder) {
  fs::create_directories(folder);
  const fs::path err = folder / "stderr.txt";
  const std::string command = std::string("'") + DEMO_BINARY + "' --capture '" + (folder / "capture").string() +
                              "' --seconds " + std::to_string(seconds_played) + " --no-frames '" + input.string() +
                              "' </dev/null >/dev/null 2>'" + err.string() + "'";
  const int status = std::system(command.c_str());
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  const std::vector<uint8_t> text = test::read_file(err);
  const std::string stderr_text(text.begin(), text.end());
  const std::string prefix = "gf1torus: " + input.string() + ": ";
  if (code == 1 && stderr_text.rfind(prefix, 0) == 0) {
    std::string reason = stderr_text.substr(prefix.size());
    while (!reason.empty() && reason.back() == '\n') reason.pop_back();
    return "refusal=" + reason;
  }
  return "exit_code=" + std::to_string(code);
}

// One node process runs them all: file -> outcome.
std::map<std::string, std::string> page_outcomes(const std::vector<fs::path>& inputs) {
  std::string command = std::string("NODE_PATH=/usr/share/nodejs '") + NODE_PROGRAM + "' --no-experimental-fetch '" +
                        WEB_TEST_DIR + "/module_inputs.js' '" + WEB_SITE_DIR + "/demo.js' " +
                        std::to_string(seconds_played);
  for (const fs::path& input : inputs) command += " '" + input.string() + "'";
  command += " </dev/null";
  std::map<std::string, std::string> outcomes;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return outcomes;
  std::string line;
  char chunk[4096];
  while (std::fgets(chunk, sizeof chunk, pipe)) {
    line += chunk;
    if (line.back() != '\n') continue;
    line.pop_back();
    const size_t tab = line.find('\t');
    if (tab != std::string::npos) outcomes[line.substr(0, tab)] = line.substr(tab + 1);
    line.clear();
  }
  const int status = pclose(pipe);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "node ended with status " << status;
  return outcomes;
}

TEST(PageModuleInputs, EveryFuzzInputEndsAsTheNativeHostEndsIt) {
  const std::vector<fs::path> inputs = committed_inputs();
  ASSERT_FALSE(inputs.empty());
  const fs::path captures = test::fresh_folder("web-module-inputs");
  // The native runs side by side, eight at a time, while node runs them all.
  auto page = std::async(std::launch::async, page_outcomes, inputs);
  std::vector<std::string> native(inputs.size());
  for (size_t first = 0; first < inputs.size(); first += 8) {
    std::vector<std::future<std::string>> batch;
    for (size_t i = first; i < std::min(inputs.size(), first + 8); ++i)
      batch.push_back(std::async(std::launch::async, native_outcome, inputs[i], captures / std::to_string(i)));
    for (size_t i = 0; i < batch.size(); ++i) native[first + i] = batch[i].get();
  }
  const std::map<std::string, std::string> web = page.get();
  for (size_t i = 0; i < inputs.size(); ++i) {
    const auto found = web.find(inputs[i].string());
    if (found == web.end()) {
      ADD_FAILURE() << inputs[i].filename() << ": the page gave no outcome (native: " << native[i] << ")";
      continue;
    }
    EXPECT_EQ(found->second, native[i]) << inputs[i].filename();
    EXPECT_EQ(found->second.rfind("trap=", 0), std::string::npos) << inputs[i].filename();
  }
}

}  // namespace
