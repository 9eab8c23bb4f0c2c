// The window with the inspector's panels on a real X server (Xvfb): a
// screenshot shows the picture and, beside it, the panels; F2 closes and
// opens them again without the program seeing the key; another key still
// ends the program through its own exit. Skips without Xvfb, ImageMagick's
// import or xdotool.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/png_reader.h"
#include "tests/support/run_demo.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool on_path(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

std::string output_of(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
  pclose(pipe);
  return out;
}

pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extra_env, const fs::path& err,
            int display_fd = -1) {
  std::vector<std::string> env = extra_env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  std::vector<char*> envp, args;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> copy = argv;
  for (std::string& a : copy) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (display_fd >= 0) posix_spawn_file_actions_adddup2(&files, display_fd, 3);
  pid_t pid = -1;
  posix_spawnp(&pid, args[0], &files, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&files);
  return pid;
}

// An X server of its own on a free display, for the test's life.
class Xvfb {
 public:
  explicit Xvfb(const fs::path& dir) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"}, {},
                 dir / "xvfb.txt", fds[1]);
    close(fds[1]);
    char number[16] = {};
    const ssize_t got = read(fds[0], number, sizeof number - 1);  // written once the server is up
    close(fds[0]);
    if (got > 0) display_ = ":" + std::string(number, static_cast<size_t>(got - (number[got - 1] == '\n')));
  }
  ~Xvfb() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

struct Geometry {
  int x = 0, y = 0, w = 0, h = 0;
};

class InspectorWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* program : {"Xvfb", "import", "xdotool"})
      if (!on_path(program)) GTEST_SKIP() << program << " is not installed (apt-get install xvfb imagemagick xdotool)";
    dir_ = test::fresh_folder("inspector_window");
    xvfb_ = std::make_unique<Xvfb>(dir_);
    ASSERT_FALSE(xvfb_->display().empty()) << "Xvfb did not start";
  }

  std::string x(const std::string& command) {
    return output_of("DISPLAY=" + xvfb_->display() + " " + command + " 2>/dev/null");
  }
  std::string window_id() {
    const std::string out = x("xdotool search --name 'gf1torus'");
    return out.substr(0, out.find('\n'));
  }
  Geometry geometry(const std::string& id) {
    Geometry g;
    const std::string out = x("xdotool getwindowgeometry --shell " + id);
    std::sscanf(out.c_str() + out.find("X="), "X=%d", &g.x);
    std::sscanf(out.c_str() + out.find("Y="), "Y=%d", &g.y);
    std::sscanf(out.c_str() + out.find("WIDTH="), "WIDTH=%d", &g.w);
    std::sscanf(out.c_str() + out.find("HEIGHT="), "HEIGHT=%d", &g.h);
    return g;
  }
  test::Picture screenshot(const std::string& name) {
    const fs::path path = dir_ / name;
    x("import -window root '" + path.string() + "'");
    return test::read_png(path);
  }
  // Pixels within 8 of a colour, in the columns x0..x1 of the window's rows.
  int pixels_like(const test::Picture& p, int x0, int x1, int r, int g, int b) {
    int n = 0;
    for (int y = std::max(0, rows_.y); y < std::min(p.height, rows_.y + rows_.h); ++y)
      for (int x = std::max(0, x0); x < std::min(p.width, x1); ++x) {
        const uint8_t* px = &p.rgb[static_cast<size_t>((y * p.width + x) * 3)];
        n += std::abs(px[0] - r) < 8 && std::abs(px[1] - g) < 8 && std::abs(px[2] - b) < 8;
      }
    return n;
  }

  fs::path dir_;
  std::unique_ptr<Xvfb> xvfb_;
  Geometry rows_{0, 0, 0, 1080};
};

TEST_F(InspectorWindow, PanelsBesideThePictureF2TogglesAnotherKeyEnds) {
  const fs::path err = dir_ / "stderr.txt";
  // SDL's software renderer onto the X window (no GL under its window
  // surface either): on Xvfb GL is Mesa's llvmpipe, whose own threads
  // ThreadSanitizer cannot follow. The panels draw the same.
  const pid_t demo = spawn({DEMO_BINARY, "--inspect"},
                           {"DISPLAY=" + xvfb_->display(), "SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=x11",
                            "SDL_RENDER_DRIVER=software", "SDL_FRAMEBUFFER_ACCELERATION=0"},
                           err);
  ASSERT_GT(demo, 0);
  std::string id;
  for (int i = 0; i < 100 && id.empty(); ++i, std::this_thread::sleep_for(100ms)) id = window_id();
  ASSERT_FALSE(id.empty()) << "no window";
  std::this_thread::sleep_for(2500ms);  // a few rows into the song

  // Open: the window is the picture's 960 and the panels' column beside it.
  const Geometry open = geometry(id);
  EXPECT_EQ(open.w, 960 + 560);
  rows_ = open;
  const test::Picture with = screenshot("open.png");
  const int split = open.x + 960;
  const int highlighted_row = pixels_like(with, split, open.x + open.w, 70, 70, 140);
  EXPECT_GT(highlighted_row, 2000) << "no playing row in the pattern panel";
  EXPECT_EQ(pixels_like(with, open.x, split, 70, 70, 140), 0);
  // The picture fills the left part: hardly a black pixel there.
  const int left_area = 960 * open.h;
  EXPECT_LT(pixels_like(with, open.x, split, 0, 0, 0), left_area / 10) << "no picture";

  // F2 closes the panels: the window is the picture alone; again, they are back.
  x("xdotool windowfocus --sync " + id + " key F2");
  std::this_thread::sleep_for(700ms);
  EXPECT_EQ(geometry(id).w, 960);
  const test::Picture without = screenshot("closed.png");
  EXPECT_EQ(pixels_like(without, 0, without.width, 70, 70, 140), 0);
  x("xdotool windowfocus --sync " + id + " key F2");
  std::this_thread::sleep_for(700ms);
  EXPECT_EQ(geometry(id).w, 960 + 560);
  int status = 0;
  EXPECT_EQ(waitpid(demo, &status, WNOHANG), 0) << "F2 ended the program";

  // Pause (the panel's first button): the picture stands; a row's step
  // moves the pattern on, not the picture.
  const auto click = [&](int at_x, int at_y) {
    x("xdotool mousemove --window " + id + " " + std::to_string(at_x) + " " + std::to_string(at_y) + " click 1");
  };
  const auto picture_of = [&](const test::Picture& p) {
    std::vector<uint8_t> part;
    for (int y = open.y; y < open.y + open.h; ++y)
      part.insert(part.end(), p.rgb.begin() + (y * p.width + open.x) * 3, p.rgb.begin() + (y * p.width + split) * 3);
    return part;
  };
  const auto pattern_of = [&](const test::Picture& p) {  // the panel's first rows: position and pattern
    std::vector<uint8_t> part;
    for (int y = open.y; y < open.y + 250; ++y)
      part.insert(part.end(), p.rgb.begin() + (y * p.width + split) * 3,
                  p.rgb.begin() + (y * p.width + open.x + open.w) * 3);
    return part;
  };
  click(990, 35);  // Pause
  std::this_thread::sleep_for(500ms);
  const test::Picture paused = screenshot("paused.png");
  std::this_thread::sleep_for(700ms);
  const test::Picture still = screenshot("still.png");
  EXPECT_TRUE(picture_of(paused) == picture_of(still)) << "the picture moved while paused";
  EXPECT_TRUE(pattern_of(paused) == pattern_of(still)) << "the player moved while paused";
  click(1130, 35);  // Step row
  std::this_thread::sleep_for(500ms);
  const test::Picture stepped = screenshot("stepped.png");
  EXPECT_TRUE(picture_of(stepped) == picture_of(still)) << "the foreground ran in a step";
  EXPECT_FALSE(pattern_of(stepped) == pattern_of(still)) << "a row's step moved nothing";

  // Any other key (paused: it resumes first): the program's own way out, exit code 0.
  x("xdotool windowfocus --sync " + id + " key a");
  pid_t done = 0;
  for (int i = 0; i < 100 && done == 0; ++i, std::this_thread::sleep_for(100ms)) done = waitpid(demo, &status, WNOHANG);
  if (done == 0) {
    kill(demo, SIGKILL);
    waitpid(demo, &status, 0);
  }
  const std::vector<uint8_t> bytes = test::read_file(err);
  const std::string text(bytes.begin(), bytes.end());
  ASSERT_EQ(done, demo) << "the key did not end the program\n" << text;
  ASSERT_TRUE(WIFEXITED(status)) << text;
  EXPECT_EQ(WEXITSTATUS(status), 0) << text;
  EXPECT_EQ(text.find("ThreadSanitizer"), std::string::npos) << text;
}

}  // namespace
