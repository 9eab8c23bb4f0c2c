// The rooms' includes, read from the sources: no unit (a .h with its .cpp)
// reaches itself through others, the card layer sees of the player and the
// loader only the records they share, and the host's wings stay apart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> rooms = {"driver", "module", "card", "player", "scene", "data", "platform"};

// Unit name ("card/gus") -> the units its files include.
std::map<std::string, std::set<std::string>> read_unit_graph(const std::vector<std::string>& folders = rooms) {
  std::map<std::string, std::set<std::string>> graph;
  const std::regex include_line(R"re(^\s*#\s*include\s+"([^"]+)\.h")re");
  for (const std::string& room : folders) {
    for (const auto& entry : fs::directory_iterator(fs::path(DEMO_SOURCE_DIR) / room)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".h" && ext != ".cpp") continue;
      const std::string unit = room + "/" + entry.path().stem().string();
      auto& edges = graph[unit];
      std::ifstream in(entry.path());
      std::string line;
      std::smatch m;
      while (std::getline(in, line))
        if (std::regex_search(line, m, include_line) && m[1] != unit) edges.insert(m[1]);
    }
  }
  return graph;
}

TEST(IncludeGraph, NoUnitReachesItselfThroughOthers) {
  const auto graph = read_unit_graph();
  ASSERT_GT(graph.size(), 30u);
  std::map<std::string, int> state;  // 1 on the path, 2 done
  std::vector<std::string> path;
  std::function<void(const std::string&)> visit = [&](const std::string& unit) {
    state[unit] = 1;
    path.push_back(unit);
    const auto found = graph.find(unit);
    if (found != graph.end()) {
      for (const std::string& next : found->second) {
        if (state[next] == 1) {
          std::string circle;
          for (auto it = std::find(path.begin(), path.end(), next); it != path.end(); ++it) circle += *it + " -> ";
          ADD_FAILURE() << "circle of includes: " << circle << next;
        } else if (state[next] == 0) {
          visit(next);
        }
      }
    }
    path.pop_back();
    state[unit] = 2;
  };
  for (const auto& [unit, edges] : graph)
    if (state[unit] == 0) visit(unit);
}

TEST(IncludeGraph, TheCardLayerSeesOnlyTheSharedRecordsOfPlayerAndLoader) {
  const std::set<std::string> records = {"player/song_state", "module/sample_table"};
  for (const auto& [unit, edges] : read_unit_graph()) {
    if (unit.rfind("card/", 0) != 0) continue;
    for (const std::string& included : edges) {
      if (included.rfind("player/", 0) == 0 || included.rfind("module/", 0) == 0) {
        EXPECT_TRUE(records.count(included)) << unit << " includes " << included;
      }
    }
  }
}

TEST(IncludeGraph, TheRoomsIncludeNeitherTheEmulatedPcNorTheHost) {
  for (const auto& [unit, edges] : read_unit_graph()) {
    for (const std::string& included : edges) {
      EXPECT_TRUE(included.rfind("pc/", 0) != 0 && included.rfind("host/", 0) != 0) << unit << " includes " << included;
    }
  }
}

// The host's wings: shared/ is what the page builds too, so it reaches
// neither the window nor the capture; those two stand side by side; none of
// them reads the command line (the top's options), which hands each its
// settings.
TEST(IncludeGraph, TheHostsWingsIncludeNeitherEachOtherNorTheCommandLine) {
  const std::map<std::string, std::vector<std::string>> refused = {
      {"host/shared", {"host/window/", "host/capture/", "host/options"}},
      {"host/window", {"host/capture/", "host/options"}},
      {"host/capture", {"host/window/", "host/options"}},
  };
  const auto graph = read_unit_graph({"host/shared", "host/window", "host/capture"});
  ASSERT_GT(graph.size(), 20u);
  for (const auto& [unit, edges] : graph) {
    const std::string wing = unit.substr(0, unit.rfind('/'));
    for (const std::string& included : edges)
      for (const std::string& prefix : refused.at(wing))
        EXPECT_NE(included.rfind(prefix, 0), 0u) << unit << " includes " << included;
  }
}

}  // namespace
