// `cmake --install` into a temporary prefix: the program under its own name,
// its man page, desktop entry (valid by desktop-file-validate), icon and
// licence.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/host_lacks.h"
#include "tests/support/run_demo.h"

namespace {

namespace fs = std::filesystem;

// Runs the command through the shell, with standard output and error both going to `into`, and
// gives that file's content back. A non-zero status gives a "failed: " text instead, so a
// comparison with the expected output fails and names the command.
std::string output_of(const std::string& command, const fs::path& into) {
  if (std::system((command + " > '" + into.string() + "' 2>&1").c_str()) != 0) return "failed: " + command;
  const auto bytes = test::read_file(into);
  return std::string(bytes.begin(), bytes.end());
}

TEST(Install, PutsTheProgramAndItsFilesInThePrefix) {
  // The prefix is a child of the fresh folder, so the logs written beside it never mix with the
  // installed files.
  const fs::path prefix = test::fresh_folder("install") / "prefix";
  const fs::path log = prefix.parent_path() / "log.txt";
  // The log is read back only when the install fails, since the streamed message is evaluated only
  // then.
  ASSERT_EQ(std::system(("cmake --install '" + std::string(DEMO_BUILD_DIR) + "' --prefix '" + prefix.string() +
                         "' > '" + log.string() + "' 2>&1")
                            .c_str()),
            0)
      << output_of("cat '" + log.string() + "'", prefix.parent_path() / "cat.txt");
  EXPECT_EQ(output_of("'" + (prefix / "bin" / "gf1torus").string() + "' --version", prefix.parent_path() / "v.txt"),
            "gf1torus 1.0\n");
  EXPECT_FALSE(fs::exists(prefix / "bin" / "demo"));
  const fs::path entry = prefix / "share" / "applications" / "gf1torus.desktop";
  ASSERT_TRUE(fs::exists(entry));
  // Kept for the end of the test: a skip returns at once, and here it would leave the icon,
  // licence and man page unchecked.
  const std::string no_validator = test::lacks_program("desktop-file-validate");
  if (no_validator.empty()) {
    // An empty text means both that the validator exited with zero and that it printed nothing,
    // warnings included.
    EXPECT_EQ(output_of("desktop-file-validate '" + entry.string() + "'", prefix.parent_path() / "dfv.txt"), "");
  }
  EXPECT_TRUE(fs::exists(prefix / "share" / "icons" / "hicolor" / "scalable" / "apps" / "gf1torus.svg"));
  EXPECT_TRUE(fs::exists(prefix / "share" / "doc" / "gf1torus" / "LICENSE"));
#ifdef DEMO_HAS_MAN_PAGE
  const fs::path man = prefix / "share" / "man" / "man1" / "gf1torus.1";
  ASSERT_TRUE(fs::exists(man));
  const auto page = test::read_file(man);
  const std::string text(page.begin(), page.end());
  EXPECT_NE(text.find(".B gf1torus"), std::string::npos);
  EXPECT_NE(text.find("Exit codes"), std::string::npos);
#else
  GTEST_SKIP() << "help2man is not installed: no man page to check";
#endif
  if (!no_validator.empty()) GTEST_SKIP() << no_validator << ": the desktop entry is not validated";
}

}  // namespace
