// make dist's archives, made twice from the DOS and page builds that the
// tests run (tools/dist/make_dist.cmake): the same bytes both times, the
// listings, the DOS files' format, the exit codes README.TXT gives against
// the README's table, and the DOS archive's boot disk, holding the same
// GF1TORUS.COM, playing in QEMU to exit code 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "dos_programs.h"
#include "tests/dos/qemu_run.h"
#include "tests/support/run_demo.h"

namespace {

namespace fs = std::filesystem;

// Callers compare the result only with 0: std::system gives a wait status, not the plain exit
// code, so on Linux an exit with 1 comes back as 256. Both output streams go to `log`, whose
// folder must already exist because the shell opens it before the command starts.
int run(const std::string& command, const fs::path& log) {
  return std::system((command + " >'" + log.string() + "' 2>&1").c_str());
}

std::string text_of(const fs::path& path) {
  const std::vector<uint8_t> bytes = test::read_file(path);
  return {bytes.begin(), bytes.end()};
}

// A terminator at the very end adds no empty line, while one in the middle does: "a\n\nb\n" gives
// "a", "" and "b". `end` must not be empty, or `at` would never advance.
std::vector<std::string> split_lines(const std::string& text, const std::string& end) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t next = text.find(end, at);
    if (next == std::string::npos) next = text.size();
    lines.push_back(text.substr(at, next - at));
    at = next + end.size();
  }
  return lines;
}

// One fixture for all: the archives are made once, twice over, per run.
class Release : public ::testing::Test {
 protected:
  static int make_dist(const fs::path& out) {
    return run(std::string("'") + CMAKE_PROGRAM + "' -DDOS_DIR='" +
                   fs::path(dos_programs::images).parent_path().string() + "' -DWEB_DIR='" + DEMO_WEB_DIR +
                   "' -DOUT='" + out.string() + "' -P '" + DEMO_SOURCE_DIR + "/tools/dist/make_dist.cmake'",
               out / "make_dist.log");
  }
  static void SetUpTestSuite() {
    if (std::string(DEMO_WEB_DIR).empty()) return;
    for (int i = 0; i < 2; ++i) {
      dist[i] = test::fresh_folder("dist-" + std::to_string(i));
      dist_status[i] = make_dist(dist[i]);
    }
  }
  void SetUp() override {
    if (std::string(DEMO_WEB_DIR).empty()) GTEST_SKIP() << "no page build (-DDEMO_WEB_DIR): the web archive needs one";
    // Asserting here keeps a test's body from running on archives that were not made, and puts the
    // log into the failure message.
    for (int i = 0; i < 2; ++i)
      ASSERT_EQ(dist_status[i], 0) << text_of(dist[i] / "make_dist.log");
  }
  static fs::path archive(const std::string& kind) { return dist[0] / ("gf1torus-" + version() + "-" + kind + ".zip"); }
  static std::string version() { return VERSION; }
  // The archive's names, from cmake -E tar's listing.
  static std::vector<std::string> listing(const fs::path& zip) {
    // Standard error lands in this log too, so a warning from the tool would show up as an extra
    // name and fail the comparison.
    const fs::path log = zip.parent_path() / (zip.stem().string() + ".list");
    EXPECT_EQ(run(std::string("'") + CMAKE_PROGRAM + "' -E tar tf '" + zip.string() + "'", log), 0);
    return split_lines(text_of(log), "\n");
  }
  static fs::path extracted(const std::string& kind) {
    const fs::path folder = dist[0] / ("unzipped-" + kind);
    // The folder's existence marks the archive as unpacked, so tests that need the same kind share
    // one extraction and must leave its files unchanged.
    if (!fs::exists(folder)) {
      fs::create_directories(folder);
      // The tool unpacks into the current directory, hence the cd. The archive and log paths are
      // resolved after it, so they have to be absolute.
      EXPECT_EQ(run("cd '" + folder.string() + "' && '" + CMAKE_PROGRAM + "' -E tar xf '" + archive(kind).string() + "'",
                    dist[0] / "unzip.log"),
                0);
    }
    return folder;
  }

  static inline fs::path dist[2];
  // -1 differs from success, so an archive run that never happened cannot pass SetUp's check.
  static inline int dist_status[2] = {-1, -1};
};

TEST_F(Release, IsTheSameBytesOnEveryRun) {
  // Another run a second later: the files' own times (of their copies) have
  // moved on, the archives' must not.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  const fs::path later = test::fresh_folder("dist-later");
  ASSERT_EQ(make_dist(later), 0) << text_of(later / "make_dist.log");
  for (const char* file : {"dos.zip", "web.zip"}) {
    const std::string name = "gf1torus-" + version() + "-" + file;
    EXPECT_EQ(test::read_file(dist[0] / name), test::read_file(dist[1] / name)) << name;
    EXPECT_EQ(test::read_file(dist[0] / name), test::read_file(later / name)) << name;
  }
  EXPECT_EQ(text_of(dist[0] / "SHA256SUMS"), text_of(dist[1] / "SHA256SUMS"));
  const std::string sums = text_of(dist[0] / "SHA256SUMS");
  // The dos line must come first and the web line directly after it, each with 64 lowercase hex
  // digits, two spaces and the file name.
  EXPECT_TRUE(std::regex_search(sums, std::regex("^[0-9a-f]{64}  gf1torus-" + version() + "-dos\\.zip\n[0-9a-f]{64}  gf1torus-" +
                                                 version() + "-web\\.zip\n$")))
      << sums;
}

TEST_F(Release, ListsItsFiles) {
  // The vectors are compared in order, so the archive must hold these names in this sequence and
  // nothing else.
  EXPECT_EQ(listing(archive("dos")), (std::vector<std::string>{"DOSBOX.CONF", "FILE_ID.DIZ", "GF1TORUS.COM",
                                                                "GF1TORUS.IMG", "LICENSE.TXT", "README.TXT"}));
  const std::string web = "gf1torus-" + version() + "-web/";
  std::vector<std::string> site;
  // Only regular files directly in the site folder are expected; a subfolder's contents in the
  // archive would make the listing differ.
  for (const auto& entry : fs::directory_iterator(fs::path(DEMO_WEB_DIR) / "site"))
    if (entry.is_regular_file()) site.push_back(web + entry.path().filename().string());
  site.push_back(web + "LICENSE");
  // Directory iteration has no fixed order. Sorting is by byte value, so "LICENSE" comes before
  // "index.html", and the archive has to list its files the same way.
  std::sort(site.begin(), site.end());
  EXPECT_EQ(listing(archive("web")), site);
  // The expected list is built from the folder itself, so an empty site could match an equally
  // empty archive; this name rules that out.
  EXPECT_NE(std::find(site.begin(), site.end(), web + "index.html"), site.end());
}

TEST_F(Release, DosTextsAreInTheDosManner) {
  struct Text {
    const char* name;
    size_t columns;
    size_t most_lines;
  };
  // The column limits leave out the CR LF, which the split removes. FILE_ID.DIZ has the tight
  // limits, 45 columns and 10 lines.
  for (const Text& t : {Text{"README.TXT", 79, 1000}, Text{"FILE_ID.DIZ", 45, 10}, Text{"DOSBOX.CONF", 79, 1000},
                        Text{"LICENSE.TXT", 79, 1000}}) {
    SCOPED_TRACE(t.name);
    const std::string text = text_of(extracted("dos") / t.name);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << "ends with CR LF";
    const std::vector<std::string> lines = split_lines(text, "\r\n");
    EXPECT_LE(lines.size(), t.most_lines);
    for (const std::string& line : lines) {
      EXPECT_LE(line.size(), t.columns) << line;
      for (char c : line) {
        // Where char is signed, a byte such as 0xE9 would be negative; the cast makes the message
        // show 233. A lone CR or LF stays inside its line after the split and fails here, as does
        // a tab.
        const auto u = static_cast<unsigned char>(c);
        EXPECT_TRUE(u >= 0x20 && u < 0x7F) << "not printable ASCII: " << int{u} << " in " << line;
      }
    }
    EXPECT_EQ(text.find('@'), std::string::npos) << "a placeholder left";
  }
  const std::string conf = text_of(extracted("dos") / "DOSBOX.CONF");
  // The leading CR LF ties each section name to the start of a line. The cycles value itself is
  // left open, since the first string stops after "fixed ".
  for (const char* line : {"\r\n[cpu]\r\ncore=normal\r\ncycles=fixed ", "\r\n[gus]\r\ngus=true\r\n",
                           "\r\n[autoexec]\r\nmount c .\r\nc:\r\nGF1TORUS\r\n"})
    EXPECT_NE(conf.find(line), std::string::npos) << line;
}

// README.TXT's exit codes ("  N   meaning") and the README's table of the
// DOS program's ("| N | meaning |") name the same codes.
TEST_F(Release, ReadmeTxtGivesTheExitCodesOfTheReadme) {
  const std::string readme_txt = text_of(extracted("dos") / "README.TXT");
  const size_t txt_at = readme_txt.find("Exit codes\r\n");
  ASSERT_NE(txt_at, std::string::npos);
  std::set<int> txt_codes;
  // Exactly three spaces must follow the number, so a wrapped meaning or a differently indented
  // line is not taken for a code.
  const std::regex txt_row("^  ([0-9]+)   \\S");
  for (const std::string& line : split_lines(readme_txt.substr(txt_at), "\r\n")) {
    if (line == "Licence") break;
    std::smatch m;
    if (std::regex_search(line, m, txt_row)) txt_codes.insert(std::stoi(m[1]));
  }
  const std::string readme = text_of(fs::path(DEMO_SOURCE_DIR) / "README.md");
  const size_t md_at = readme.find("The DOS program's exit codes");
  ASSERT_NE(md_at, std::string::npos);
  std::set<int> md_codes;
  const std::regex md_row("^\\| ([0-9]+) \\|");
  for (const std::string& line : split_lines(readme.substr(md_at), "\n")) {
    // The table's section ends at the next line starting with bold text. The search began at the
    // word "The", past any asterisks before it, so the title's own line does not stop the loop.
    if (line.rfind("**", 0) == 0) break;
    std::smatch m;
    if (std::regex_search(line, m, md_row)) md_codes.insert(std::stoi(m[1]));
  }
  // Two empty sets would compare equal, so a table whose rows no longer fit the pattern has to
  // fail here.
  EXPECT_FALSE(md_codes.empty());
  EXPECT_EQ(txt_codes, md_codes);
}

TEST_F(Release, BootDiskHoldsTheSameProgramAndPlaysInQemu) {
  const std::vector<uint8_t> program = test::read_file(extracted("dos") / "GF1TORUS.COM");
  const std::vector<uint8_t> disk = test::read_file(extracted("dos") / "GF1TORUS.IMG");
  // An empty program would be found in any disk by the search below, so its size is checked first.
  ASSERT_GT(program.size(), 60'000u);
  EXPECT_EQ(disk.size(), 1'474'560u);
  // The search wants the program's bytes in one unbroken run, so the file must lie in consecutive
  // sectors of the image.
  EXPECT_NE(std::search(disk.begin(), disk.end(), program.begin(), program.end()), disk.end())
      << "the disk holds another program";
  EXPECT_EQ(program, test::read_file(dos_programs::shipped)) << "the program make dos built";

  dos_test::QemuOptions options;
  options.image = extracted("dos") / "GF1TORUS.IMG";
  options.gus_port = 0x210;
  options.keys = {"spc"};
  // At 18.2 ticks a second this is about 2.2 emulated seconds after the console shows "load=",
  // leaving time for sound to reach the WAV before the key ends the program.
  options.keys_after_ticks = 40;
  const dos_test::QemuRun qemu = dos_test::run_qemu(options, "release");
  // Declared after the run and destroyed at the end of the test, so the WAV is still there when it
  // is read below.
  const dos_test::RemovedIfPassed cleanup(qemu.folder);
  EXPECT_TRUE(qemu.keys_sent);
  dos_test::expect_returned_to_dos(qemu, 0);
  int peak = 0;
  // Widening to int first lets the lowest sample, -32768, have the absolute value 32768, which
  // int16_t cannot hold.
  for (int16_t s : test::read_wav(qemu.wav()).samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  EXPECT_GT(peak, 1000) << "silent";
}

}  // namespace
