#include "host/capture/video_writer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

extern char** environ;

namespace host {

namespace {

// Starts `args` (no shell) with stdin from `stdin_fd` (or /dev/null when -1)
// and stderr into `log`. In a process group of its own: a Ctrl+C in the
// terminal reaches the program, which finishes the video, and not ffmpeg.
pid_t spawn(const std::vector<std::string>& args, int stdin_fd, const std::string& log, std::string& error) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdin_fd >= 0)
    posix_spawn_file_actions_adddup2(&actions, stdin_fd, 0);
  else
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    error = "cannot start " + args[0] + ": " + std::strerror(rc);
    return -1;
  }
  return pid;
}

// The first line ffmpeg wrote to its log (it writes only errors), or empty.
std::string first_line_of(const std::string& log) {
  std::ifstream in(log);
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) return line;
  return {};
}

// ffmpeg succeeded: exit code 0 and no error in its log. (It exits 0 even when
// the disk filled while it wrote the file's end.)
bool wait_ok(pid_t pid, const std::string& what, const std::string& log, std::string& error) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      error = what + ": " + std::strerror(errno);
      return false;
    }
  }
  const std::string said = first_line_of(log);
  std::remove(log.c_str());
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && said.empty()) return true;
  error = what + " failed";
  if (!WIFEXITED(status))
    error += " (signal " + std::to_string(WTERMSIG(status)) + ")";
  else if (WEXITSTATUS(status) != 0)
    error += " (exit code " + std::to_string(WEXITSTATUS(status)) + ")";
  if (!said.empty()) error += ": " + said;
  return false;
}

}  // namespace

std::string find_ffmpeg() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start);
    if (candidate.empty()) candidate = ".";
    candidate += "/ffmpeg";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

std::string video_refusal(const std::string& ffmpeg, const std::string& video, const std::string& capture_dir,
                          bool& usage) {
  namespace fs = std::filesystem;
  usage = true;
  if (video.empty()) return "--video needs a file name";
  std::error_code ec;
  const fs::path target = fs::weakly_canonical(fs::absolute(video, ec), ec);
  const fs::path capture = fs::weakly_canonical(fs::absolute(capture_dir, ec), ec);
  if (fs::is_directory(target, ec)) return "--video " + video + ": is a folder, not a file name";
  for (const char* own : {"audio.wav", "ports.log", "video-pictures.mkv", "video-ffmpeg.log"})
    if (target == capture / own) return "--video " + video + ": is the capture's own " + own;
  if (target.parent_path() == capture / "frames") return "--video " + video + ": is inside the capture's frames/";
  if (target.extension().empty()) return "--video " + video + ": has no extension to tell ffmpeg its format";
  // Its folder: the capture folder (made for the capture) or one that exists.
  const fs::path folder = target.parent_path();
  const bool made_by_capture = folder == capture;
  if (!made_by_capture && (!fs::is_directory(folder, ec) || access(folder.c_str(), W_OK) != 0)) {
    usage = false;
    return "cannot write the video " + video + ": its folder " + folder.string() +
           (fs::is_directory(folder, ec) ? " cannot be written" : " does not exist");
  }
  // The format, tried on a tenth of a second of video with our codecs.
  char scratch[] = "/tmp/demo-video-probe-XXXXXX";
  if (!mkdtemp(scratch)) return {};  // nothing to try it in: the capture will tell
  const std::string probe = std::string(scratch) + "/probe" + target.extension().string();
  const std::string log = std::string(scratch) + "/probe.log";
  std::string error;
  const pid_t pid = spawn({ffmpeg, "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i", "color=s=16x16:d=0.1",
                           "-f", "lavfi", "-i", "anullsrc=d=0.1", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a",
                           "aac", "-shortest", "-y", probe},
                          -1, log, error);
  const bool writes = pid > 0 && wait_ok(pid, "ffmpeg", log, error);
  fs::remove_all(scratch, ec);
  if (!writes) {
    usage = false;  // a format it does not know, or an ffmpeg that cannot write at all
    return "--video " + video + ": ffmpeg cannot write a " + target.extension().string() + " video (" + error + ")";
  }
  return {};
}

VideoWriter::VideoWriter(std::string ffmpeg, std::string output, std::string scratch_dir, int fps)
    : ffmpeg_(std::move(ffmpeg)),
      output_(std::move(output)),
      pictures_(scratch_dir + "/video-pictures.mkv"),
      log_(scratch_dir + "/video-ffmpeg.log"),
      fps_(fps) {
  signal(SIGPIPE, SIG_IGN);  // a dying ffmpeg is an error we report, not a signal that kills us
  int fds[2];
  if (pipe(fds) != 0) {
    error_ = std::string("pipe: ") + std::strerror(errno);
    return;
  }
  fcntl(fds[1], F_SETFD, FD_CLOEXEC);
  // Room for several whole pictures: ffmpeg then reads a picture in one go
  // and the capture seldom waits for it (the default holds a third of one).
  fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);
  pid_ = spawn({ffmpeg_, "-nostdin", "-loglevel", "error", "-y", "-f", "rawvideo", "-pix_fmt", "rgb24", "-s", "320x200",
                "-r", std::to_string(fps_), "-i", "pipe:0", "-vf",
                "scale=1280:800:flags=neighbor,scale=1280:960:flags=bilinear", "-c:v", "libx264", "-pix_fmt",
                "yuv420p", "-crf", "18", pictures_},
               fds[0], log_, error_);
  close(fds[0]);
  if (pid_ < 0) {
    close(fds[1]);
    return;
  }
  pipe_ = fds[1];
}

VideoWriter::~VideoWriter() {
  if (pipe_ >= 0 || pid_ > 0) close_pipe_and_wait();
  std::remove(pictures_.c_str());
  std::remove(log_.c_str());
}

void VideoWriter::write_frame(const uint8_t* rgb, int width, int height) {
  if (pipe_ < 0 || !error_.empty()) return;
  size_t left = static_cast<size_t>(width) * height * 3;
  const uint8_t* p = rgb;
  while (left > 0) {
    const ssize_t n = write(pipe_, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error_ = "ffmpeg stopped taking frames";
      return;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
}

bool VideoWriter::close_pipe_and_wait() {
  if (pipe_ >= 0) close(pipe_);
  pipe_ = -1;
  if (pid_ <= 0) return false;
  std::string wait_error;
  const bool ok = wait_ok(pid_, "ffmpeg (pictures)", log_, wait_error);
  pid_ = -1;
  if (!ok && error_.empty()) error_ = wait_error;
  return ok;
}

bool VideoWriter::finish(const std::string& wav) {
  if (!close_pipe_and_wait() || !error_.empty()) return false;
  // Keep the extension, from which ffmpeg picks the container.
  const std::filesystem::path out(output_);
  const std::string partial = (out.parent_path() / (out.stem().string() + ".partial" + out.extension().string())).string();
  const pid_t mux = spawn({ffmpeg_, "-nostdin", "-loglevel", "error", "-y", "-i", pictures_, "-i", wav, "-c:v", "copy",
                           "-c:a", "aac", "-b:a", "192k", "-shortest", partial},
                          -1, log_, error_);
  if (mux < 0) return false;
  if (!wait_ok(mux, "ffmpeg (muxing)", log_, error_)) {
    // ffmpeg names the file it wrote; the user knows it by its own name.
    for (size_t at; (at = error_.find(partial)) != std::string::npos;) error_.replace(at, partial.size(), output_);
    std::remove(partial.c_str());
    return false;
  }
  if (std::rename(partial.c_str(), output_.c_str()) != 0) {
    error_ = "cannot write " + output_ + ": " + std::strerror(errno);
    std::remove(partial.c_str());
    return false;
  }
  return true;
}

}  // namespace host
