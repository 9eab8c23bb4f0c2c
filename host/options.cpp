/*
 * Turns the command line into filled options, or into no options and an exit code. CLI11 checks
 * ranges and which options need or exclude each other while it parses; the capture's length and
 * its frame rate are checked afterwards, with messages of their own. Capture settings gather in a
 * local and enter the result only when a folder was given, so whether o.capture is set tells the
 * caller which mode to run.
 */
#include "host/options.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "host/shared/run_outcome.h"

namespace host {

// Returns an empty string when the text is accepted, else the reason for the message. `seconds` is
// overwritten either way, so it is meaningful only after an empty return.
std::string capture_seconds(const std::string& text, double& seconds) {
  const char* start = text.c_str();
  char* end = nullptr;
  errno = 0;
  seconds = std::strtod(start, &end);
  // strtod skips leading blanks and stops at the first character it cannot use, so " 12" and "12s"
  // would both pass as 12 without these tests. Empty text fails at end != start, before front() is
  // reached.
  const bool whole = end != start && *end == '\0' && !std::isspace(static_cast<unsigned char>(text.front()));
  if (!whole) return "not a number of seconds";
  // strtod sets ERANGE for overflow and underflow alike, and the size of the result tells them
  // apart: 1e-400 comes back near 0, 1e400 as infinity. This must precede the next test, which
  // takes any remaining ERANGE as overflow.
  if (errno == ERANGE && std::fabs(seconds) < 1) return "too small a number of seconds";
  // strtod accepts "nan" and "inf" as numbers. NaN has to be caught here, since it compares false
  // with both limits below and would be accepted.
  if (std::isnan(seconds) || std::isinf(seconds) || errno == ERANGE) return "not a finite number of seconds";
  if (seconds <= 0) return "must be more than 0";
  // The figure in the message fits 16-bit stereo at 44,100 Hz, 176,400 bytes a second: 24,347
  // seconds make 4,294,810,800 bytes, just under 2^32, and one second more passes it.
  if (seconds > longest_capture_seconds)
    return "too long: audio.wav would pass WAV's 4 GiB (at most 24,347 seconds)";
  return {};
}

ParsedOptions parse_options(int argc, char** argv) {
  Options o;
  // Starts from the window's default, so a command line without --fps keeps that pace in both
  // modes.
  int fps = o.window.fps;
  CaptureSettings capture_settings;
  std::optional<std::string> capture_dir;
  CLI::App app{
      "gf1torus: a torus tumbles over two bouncing bands in VGA mode 13h while a four-channel module\n"
      "plays on a Gravis UltraSound, on an emulated PC. Any key ends it.\n\n"
      "Windowed (default): an SDL window shows the VGA screen at 4:3; Alt+Enter toggles full screen;\n"
      "F2 shows or hides the inspector (the pattern, the voices, the timer's interrupts, the card's\n"
      "output; pause and step), a key the program never sees; every other key, or closing the window,\n"
      "ends the program through its own exit path.\n\n"
      "Capture: --capture DIR --seconds S runs headless and deterministically (no display or audio\n"
      "device needed) and writes DIR/frames/NNNNNN.png (one per frame-loop iteration, from 000001),\n"
      "DIR/audio.wav (the card's stereo output at its own rate), DIR/ports.log with --trace-ports\n"
      "(one line per port access: <interrupts so far> <o|i><8|16> <port> <value>), and one video\n"
      "file with --video (through ffmpeg). After S seconds of emulated time a key is pressed.\n\n"
      "MODULE: a module file (4, 6 or 8 channels, 15 or 31 samples, at most 65,535 bytes) played\n"
      "instead of the built-in song; in the window, a module file dropped on it plays next. Refused\n"
      "before anything else happens, with one line: a file that cannot be read; one over 65,535\n"
      "bytes; S3M, XM and IT files and tags of more than 8 channels; a file shorter than its header,\n"
      "patterns and samples need; an untagged file whose 15-sample reading is implausible (song\n"
      "length 0 or above 128, an order entry of 128 or more, a sample volume above 64).\n\n"
      "Exit codes:\n"
      "  0      the program ended after a key (or the window closed, or the capture's time ran out)\n"
      "  1      the host could not do what was asked (a module refused or unreadable, a file that\n"
      "         could not be written, ffmpeg failed, the emulated machine stopped)\n"
      "  2      usage: bad options, or no display for the window\n"
      "  3+     the program's own DOS return code: 3 = no memory for the module's patterns or for\n"
      "         its sample upload (the module loads but cannot be placed)\n"
      "  128+N  ended by signal N (130 for Ctrl+C, 143 for SIGTERM)"};
  app.set_version_flag("--version", std::string("gf1torus ") + DEMO_VERSION);
  app.add_option("--fps", fps, "Frame-loop pace in frames per second (default 70, mode 13h's refresh; 0 = unpaced)")
      ->check(CLI::Range(0, 10000));
  auto* capture = app.add_option("--capture", capture_dir, "Capture mode: write frames, audio and trace into DIR");
  // Kept as text so that capture_seconds judges it and words the refusal, instead of CLI11's own
  // number conversion.
  std::string seconds_text;
  auto* seconds = app.add_option("--seconds", seconds_text,
                                 "Capture length in seconds of emulated time (more than 0, at most 24,347: "
                                 "audio.wav stays under WAV's 4 GiB)");
  app.add_flag("--trace-ports", capture_settings.trace_ports, "Capture: also write every port access to DIR/ports.log")
      ->needs(capture);
  app.add_flag("--no-frames", capture_settings.no_frames, "Capture: write no frame images")->needs(capture);
  app.add_option("--video", capture_settings.video, "Capture: also write one video file of the whole capture, with its audio (needs ffmpeg)")
      ->needs(capture);
  app.add_option("--inspect-log", capture_settings.inspect_log,
                 "Capture: write one JSON line per frame with the machine's snapshot to FILE "
                 "(docs/inspect-log.md)")
      ->needs(capture);
  app.add_flag("--fullscreen", o.window.fullscreen, "Windowed: start in full screen");
  app.add_flag("--inspect", o.window.inspect, "Windowed: open the inspector's panels beside the picture (F2 toggles them)")
      ->excludes(capture);
  auto* volume = app.add_option("--volume", o.window.volume_percent,
                                "Windowed: the sound's volume in percent (default 100; 0 to 200)")
                     ->check(CLI::Range(0, 200))
                     ->excludes(capture);
  bool mute = false;
  app.add_flag("--mute", mute, "Windowed: no sound (the card still plays)")->excludes(capture)->excludes(volume);
  app.add_option("MODULE", o.module, "A module file to play instead of the built-in song");
  // Each of the two needs the other, so once parsing succeeds a capture folder implies that
  // seconds_text was given.
  capture->needs(seconds);
  seconds->needs(capture);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help prints and succeeds; every usage error is exit code 2.
    return {std::nullopt, app.exit(e) == 0 ? 0 : exit_code::usage};
  }
  // Muting is volume 0. It cannot override a volume the user asked for, because --mute and
  // --volume exclude each other.
  if (mute) o.window.volume_percent = 0;
  o.window.fps = fps;
  if (capture_dir) {
    const std::string why = capture_seconds(seconds_text, capture_settings.seconds);
    if (!why.empty()) {
      // A number hundreds of digits long is shown by its start.
      const std::string shown = seconds_text.size() > 24 ? seconds_text.substr(0, 20) + "..." : seconds_text;
      std::fprintf(stderr, "gf1torus: --seconds %s: %s\n", shown.c_str(), why.c_str());
      return {std::nullopt, exit_code::usage};
    }
  }
  // The range check lets 0 through because it means unpaced in the window. A capture places frame
  // n at n/fps seconds, which has no value for 0.
  if (capture_dir && fps == 0) {
    std::fprintf(stderr, "gf1torus: --fps must be at least 1 in capture mode (time moves on by 1/fps per frame)\n");
    return {std::nullopt, exit_code::usage};
  }
  // Copied last, once the checks have passed. Without --capture, o.capture stays empty and the
  // window runs.
  if (capture_dir) {
    capture_settings.dir = *capture_dir;
    capture_settings.fps = fps;
    o.capture = capture_settings;
  }
  return {o, 0};
}

}  // namespace host
