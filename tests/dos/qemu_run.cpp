#include "tests/dos/qemu_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "tests/support/host_lacks.h"
#include "tests/support/run_demo.h"

namespace dos_test {

namespace {

constexpr size_t vga_bytes = 64000;

std::string read_text(const std::filesystem::path& path) {
  const std::vector<uint8_t> bytes = test::read_file(path);
  return {bytes.begin(), bytes.end()};
}

// QEMU's human monitor on a unix socket: one command at a time, each answer
// ending at the next "(qemu) " prompt.
class Monitor {
 public:
  ~Monitor() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool connected() const { return fd_ >= 0; }
  bool connect(const std::string& path) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    if (fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = -1;
      return false;
    }
    timeval limit{2, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
    return !answer().empty();  // the banner
  }
  std::string command(const std::string& line) {
    const std::string text = line + "\n";
    if (::send(fd_, text.data(), text.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(text.size())) return {};
    return answer();
  }

 private:
  std::string answer() {
    std::string text;
    char buffer[512];
    while (text.find("(qemu) ") == std::string::npos) {
      const ssize_t n = ::recv(fd_, buffer, sizeof(buffer), 0);
      if (n <= 0) return {};
      text.append(buffer, static_cast<size_t>(n));
    }
    return text;
  }
  int fd_ = -1;
};

// The BIOS tick count from the monitor's "xp /1wx 0x46c" answer, e.g.
// "000000000000046c: 0x00003c68".
std::optional<uint32_t> bios_ticks(Monitor& monitor) {
  const std::string text = monitor.command("xp /1wx 0x46c");
  const size_t at = text.find("046c: 0x");
  if (at == std::string::npos) return std::nullopt;
  return static_cast<uint32_t>(std::strtoul(text.c_str() + at + 8, nullptr, 16));
}

std::string monitor_path() {
  static std::atomic<int> count{0};
  // Short: a unix socket's path has at most 107 characters.
  return "/tmp/dos-test-" + std::to_string(::getpid()) + "-" + std::to_string(count++) + ".sock";
}

}  // namespace

RemovedIfPassed::~RemovedIfPassed() {
  std::error_code error;
  if (!folder_.empty() && !::testing::Test::HasFailure()) std::filesystem::remove_all(folder_, error);
}

long QemuRun::number(const std::string& name) const {
  const auto it = values.find(name);
  if (it == values.end()) {
    ADD_FAILURE() << "the program reported no " << name << "; " << describe();
    return 0;
  }
  return std::strtol(it->second.c_str(), nullptr, 0);
}

std::string QemuRun::describe() const {
  std::string text = "QEMU status " + std::to_string(status) + (timed_out ? " (killed after its timeout)" : "");
  text += ", folder " + folder.string();
  if (!qemu_stderr.empty()) text += ", stderr: " + qemu_stderr;
  return text;
}

void expect_returned_to_dos(const QemuRun& run, int code) {
  EXPECT_FALSE(run.timed_out) << run.describe();
  ASSERT_TRUE(run.exit_code.has_value()) << "no exit= line: " << run.describe();
  EXPECT_EQ(*run.exit_code, code);
  EXPECT_EQ(run.status, qemu_status_for_exit_code(code)) << run.describe();
  EXPECT_EQ(run.number("video_mode"), 3);
  EXPECT_EQ(run.number("keys_waiting"), 0);
}

// Why these settings:
// - -icount with align=off and sleep=off: the guest's clock counts executed
//   instructions (2^shift ns each), not host time, so a run's timing is the
//   same whatever the host's load; align=off and sleep=off run as fast as the
//   host can and skip idle time instead of waiting for it: two runs give the
//   same console and WAV bytes. shift=5 (32 ns an instruction, about 31
//   million a second, a 486's pace: the demo draws about 30 frames a second,
//   as in DOSBox at 30,000 cycles) makes an emulated second cost about 0.4 s
//   of host time; shift=3 costs twice that for nothing the tests look at.
// - -rtc clock=vm with a fixed base: the CMOS clock follows that same
//   instruction clock from the same date on every run, so whole RTC seconds
//   fall at the same instructions.
// - -no-reboot: a guest that triple-faults ends QEMU instead of booting again.
// - no network card, serial or parallel port: nothing to probe at boot.
std::vector<std::string> qemu_arguments(const QemuOptions& options, const std::filesystem::path& folder) {
  std::vector<std::string> args = {
      QEMU_BINARY, "-display", "none", "-no-reboot", "-nic", "none", "-serial", "none", "-parallel", "none",
      "-m", "16", "-icount", "shift=" + std::to_string(options.icount_shift) + ",align=off,sleep=off", "-rtc",
      "clock=vm,base=2000-01-01T00:00:00",
      "-drive", "file=" + options.image.string() + ",format=raw,if=floppy,readonly=on", "-boot", "a",
      "-debugcon", "file:" + (folder / "console.txt").string(), "-device", "isa-debug-exit,iobase=0xf4,iosize=4"};
  if (!options.vga) args.insert(args.end(), {"-vga", "none"});
  if (options.gus_port) {
    char iobase[16];
    std::snprintf(iobase, sizeof(iobase), "0x%x", *options.gus_port);
    args.insert(args.end(), {"-device", std::string("gus,iobase=") + iobase + ",audiodev=snd", "-audiodev",
                             "wav,id=snd,path=" + (folder / "card.wav").string()});
  }
  if (options.trace_ports) {
    // cpu_in/cpu_out are in QEMU 7.2's list but fire only for port accesses
    // made through cpu_inb()/cpu_outb(), not for the guest's in/out under
    // TCG; the memory region events see every access, with its absolute port.
    // pic_interrupt "irq 0": each timer interrupt the processor takes.
    args.insert(args.end(), {"-trace", "pic_interrupt", "-trace", "memory_region_ops_read", "-trace",
                             "memory_region_ops_write", "-D",
                             (folder / "ports.trace").string()});
  }
  return args;
}

void parse_console(QemuRun& run) {
  const std::string& text = run.console;
  size_t at = 0;
  while (at < text.size()) {
    if (text.compare(at, 4, "vga=") == 0) {
      at += 4;
      const size_t n = std::min(vga_bytes, text.size() - at);
      run.vga.assign(text.begin() + static_cast<std::ptrdiff_t>(at), text.begin() + static_cast<std::ptrdiff_t>(at + n));
      at += n;
      if (at < text.size() && text[at] == '\n') ++at;
      continue;
    }
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t equals = line.find('=');
    std::string name = equals == std::string::npos ? line : line.substr(0, equals);
    std::string value = equals == std::string::npos ? "" : line.substr(equals + 1);
    run.values[name] = value;
    if (name == "exit") run.exit_code = std::atoi(value.c_str());
    run.lines.emplace_back(std::move(name), std::move(value));
  }
}

QemuRun run_qemu(const QemuOptions& options, const std::string& name) {
  QemuRun run;
  run.folder = test::fresh_folder("qemu-" + name);
  const std::string socket = monitor_path();
  std::vector<std::string> args = qemu_arguments(options, run.folder);
  if (!options.keys.empty()) args.insert(args.end(), {"-monitor", "unix:" + socket + ",server=on,wait=off"});

  const std::filesystem::path err = run.folder / "qemu-stderr.txt";
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    const int log = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(log, 2);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    std::fprintf(stderr, "cannot run %s: %s\n", argv[0], std::strerror(errno));
    ::_exit(127);
  }
  if (pid < 0) {
    ADD_FAILURE() << "fork: " << std::strerror(errno);
    return run;
  }

  const auto start = std::chrono::steady_clock::now();
  Monitor monitor;
  std::optional<uint32_t> ticks_at_text;
  bool text_seen = options.keys_after_text.empty();
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      break;
    }
    if (std::chrono::steady_clock::now() - start > options.timeout) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      run.timed_out = true;
      break;
    }
    if (!options.keys.empty() && !run.keys_sent) {
      if (!monitor.connected()) monitor.connect(socket);
      if (!text_seen) text_seen = read_text(run.folder / "console.txt").find(options.keys_after_text) != std::string::npos;
      if (monitor.connected() && text_seen) {
        const std::optional<uint32_t> ticks = options.keys_after_ticks ? bios_ticks(monitor) : 0u;
        if (ticks && !ticks_at_text) ticks_at_text = ticks;
        if (ticks && *ticks - *ticks_at_text >= options.keys_after_ticks) {
          for (const std::string& key : options.keys) monitor.command("sendkey " + key);
          run.keys_sent = true;
        }
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  run.console = read_text(run.folder / "console.txt");
  run.qemu_stderr = read_text(err);
  ::unlink(socket.c_str());
  parse_console(run);
  return run;
}

void QemuTest::SetUp() { SKIP_IF_LACKING(test::lacks_program(QEMU_BINARY)); }

}  // namespace dos_test
