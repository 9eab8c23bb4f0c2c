/*
 * Keeps the number of the last caught signal in one variable, which the host polls and which later
 * decides the exit code.
 */
#include "host/shared/stop_request.h"

#include <csignal>

namespace host {

namespace {

// A type that a signal handler may write; zero means no signal.
volatile std::sig_atomic_t requested = 0;

void on_signal(int number) {
  requested = number;
  std::signal(number, SIG_DFL);  // the next one is not asked twice
}

}  // namespace

void install_stop_request_handlers() {
  requested = 0;
  std::signal(SIGINT, on_signal);
  std::signal(SIGTERM, on_signal);
  std::signal(SIGHUP, on_signal);
}

bool stop_requested() { return requested != 0; }

int exit_code_after_stop(int code) { return requested != 0 ? 128 + requested : code; }

}  // namespace host
