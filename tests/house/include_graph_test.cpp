// The house's includes, read from every folder of the sources (tests, tools
// and benchmarks aside): no unit (a .h with its .cpp) reaches itself through
// others; the door stands under the rooms, the emulated PC under the door;
// the card layer sees of the player and the loader only the records they
// share; only the hosts start the program; the host's wings stay apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The system's rooms, from the build's one list (cmake/rooms.cmake).
std::vector<std::string> system_rooms() {
  std::vector<std::string> rooms;
  std::stringstream list(SYSTEM_ROOMS);
  for (std::string room; std::getline(list, room, ',');) rooms.push_back(room);
  return rooms;
}

// Every folder of the house whose files are read: the system's rooms, the
// door and the emulated PC, and the three hosts.
std::vector<std::string> house_folders() {
  std::vector<std::string> folders = system_rooms();
  for (const char* folder : {"platform", "pc", "host", "web", "dos"}) folders.push_back(folder);
  return folders;
}

using Graph = std::map<std::string, std::set<std::string>>;

// Unit name ("platform/emulated/machine_door") -> the units its files include.
const Graph& unit_graph() {
  static const Graph graph = [] {
    Graph g;
    const std::regex include_line(R"re(^\s*#\s*include\s+"([^"]+)\.h")re");
    const fs::path root(DEMO_SOURCE_DIR);
    for (const std::string& folder : house_folders()) {
      for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        std::string unit = fs::relative(entry.path(), root).replace_extension().generic_string();
        auto& edges = g[unit];
        std::ifstream in(entry.path());
        std::string line;
        std::smatch m;
        while (std::getline(in, line))
          if (std::regex_search(line, m, include_line) && m[1] != unit) edges.insert(m[1]);
      }
    }
    return g;
  }();
  return graph;
}

bool in(const std::string& unit, const std::string& folder) { return unit.rfind(folder + "/", 0) == 0; }

bool in_any(const std::string& unit, const std::vector<std::string>& folders) {
  return std::any_of(folders.begin(), folders.end(), [&](const std::string& f) { return in(unit, f); });
}

// Every include of a unit in `from` into one of `forbidden`, as "a includes b".
std::vector<std::string> includes_from_into(const std::function<bool(const std::string&)>& from,
                                            const std::function<bool(const std::string&)>& forbidden) {
  std::vector<std::string> found;
  for (const auto& [unit, edges] : unit_graph()) {
    if (!from(unit)) continue;
    for (const std::string& included : edges)
      if (forbidden(included)) found.push_back(unit + " includes " + included);
  }
  return found;
}

TEST(IncludeGraph, ReadsEveryFolderDownToItsSubfolders) {
  const Graph& graph = unit_graph();
  for (const char* unit : {"platform/platform", "platform/emulated/machine_door", "platform/dos/dos_door",
                           "dos/card_probe", "driver/program", "card/gus"})
    EXPECT_TRUE(graph.count(unit)) << unit;
}

TEST(IncludeGraph, NoUnitReachesItselfThroughOthers) {
  const Graph& graph = unit_graph();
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

TEST(IncludeGraph, TheRoomsIncludeOnlyEachOtherAndTheDoor) {
  const std::vector<std::string> rooms = system_rooms();
  const auto found = includes_from_into([&](const std::string& u) { return in_any(u, rooms); },
                                        [&](const std::string& i) { return !in_any(i, rooms) && i != "platform/platform"; });
  EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
}

TEST(IncludeGraph, TheDoorStandsUnderTheRoomsAndOnlyItsEmulatedSideOnThePc) {
  const std::vector<std::string> above = [] {
    std::vector<std::string> f = system_rooms();
    for (const char* host : {"host", "web", "dos"}) f.push_back(host);
    return f;
  }();
  const auto upward = includes_from_into([](const std::string& u) { return in(u, "platform"); },
                                         [&](const std::string& i) { return in_any(i, above); });
  EXPECT_TRUE(upward.empty()) << ::testing::PrintToString(upward);
  const auto to_pc = includes_from_into(
      [](const std::string& u) { return in(u, "platform") && !in(u, "platform/emulated"); },
      [](const std::string& i) { return in(i, "pc"); });
  EXPECT_TRUE(to_pc.empty()) << ::testing::PrintToString(to_pc);
}

TEST(IncludeGraph, ThePcKnowsNothingAboveIt) {
  const auto found = includes_from_into([](const std::string& u) { return in(u, "pc"); },
                                        [](const std::string& i) { return !in(i, "pc"); });
  EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
}

TEST(IncludeGraph, OnlyTheHostsStartTheProgram) {
  const auto found = includes_from_into(
      [](const std::string& u) { return !in_any(u, {"driver", "host", "web", "dos"}); },
      [](const std::string& i) { return in(i, "driver"); });
  EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
}

TEST(IncludeGraph, TheCardLayerSeesOnlyTheSharedRecordsOfPlayerAndLoader) {
  const std::set<std::string> records = {"player/song_state", "module/sample_table"};
  const auto found = includes_from_into([](const std::string& u) { return in(u, "card"); },
                                        [&](const std::string& i) {
                                          return (in(i, "player") || in(i, "module")) && !records.count(i);
                                        });
  EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
}

TEST(IncludeGraph, TheHostsWingsStandApart) {
  struct Rule {
    const char* wing;
    std::vector<std::string> never;
  };
  // None of them takes the command line's options either: each wing has
  // settings of its own, which host/options fills.
  const std::vector<Rule> rules = {{"host/shared", {"host/window", "host/capture", "host/options"}},
                                   {"host/window", {"host/capture", "host/options"}},
                                   {"host/capture", {"host/window", "host/options"}}};
  for (const Rule& rule : rules) {
    const auto found = includes_from_into([&](const std::string& u) { return in(u, rule.wing); },
                                          [&](const std::string& i) { return in_any(i, rule.never); });
    EXPECT_TRUE(found.empty()) << rule.wing << ": " << ::testing::PrintToString(found);
  }
}

}  // namespace
