/*
 * Finds out whether the host offers what a test needs, by trying it out. An empty string means
 * that nothing is lacking; otherwise the text is the reason, ready to show.
 */
#include "tests/support/host_lacks.h"

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace test {

std::string lacks_pseudo_terminal() {
  if (std::string lack = lacks_program("script"); !lack.empty()) return lack;
  int controller = -1;
  int terminal = -1;
  if (openpty(&controller, &terminal, nullptr, nullptr, nullptr) != 0)
    return std::string("no pseudo-terminal can be made here (openpty: ") + std::strerror(errno) + ")";
  close(controller);
  close(terminal);
  return "";
}

std::string lacks_full_device() {
  const int fd = open("/dev/full", O_WRONLY);
  if (fd < 0) return std::string("no /dev/full here (") + std::strerror(errno) + "): no disk that fills";
  const char byte = 0;
  // Opening the device is not proof enough, so one byte is written and must be refused with
  // ENOSPC. errno is read before close, which could change it.
  const bool fills = write(fd, &byte, 1) < 0 && errno == ENOSPC;
  close(fd);
  return fills ? "" : "/dev/full here takes what is written: no disk that fills";
}

std::string lacks_program(const std::string& program) {
  if (program.find('/') != std::string::npos)
    return access(program.c_str(), X_OK) == 0 ? "" : program + " is not there: is it installed?";
  const char* path = std::getenv("PATH");
  // An unset PATH is searched as an empty one, since a string cannot be built from a null pointer.
  std::istringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');)
    if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0) return "";
  return program + " is not installed (not on PATH)";
}

}  // namespace test
