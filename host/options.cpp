#include "host/options.h"

#include <CLI/CLI.hpp>

namespace host {

ParsedOptions parse_options(int argc, char** argv) {
  Options o;
  CLI::App app{
      "demo: a torus tumbles over two bouncing bands in VGA mode 13h while a four-channel module\n"
      "plays on a Gravis UltraSound, on an emulated PC. Any key ends it.\n\n"
      "Windowed (default): an SDL window shows the VGA screen at 4:3; Alt+Enter toggles full screen;\n"
      "every other key, or closing the window, ends the program through its own exit path.\n\n"
      "Capture: --capture DIR --seconds S runs headless and deterministically (no display or audio\n"
      "device needed) and writes DIR/frames/NNNNNN.png (one per frame-loop iteration, from 000001),\n"
      "DIR/audio.wav (the card's stereo output at its own rate), DIR/ports.log with --trace-ports\n"
      "(one line per port access: <interrupts so far> <o|i><8|16> <port> <value>), and one video\n"
      "file with --video (through ffmpeg). After S seconds of emulated time a key is pressed.\n"
      "The exit code is the program's DOS return code."};
  app.add_option("--fps", o.fps, "Frame-loop pace in frames per second (default 70, mode 13h's refresh; 0 = unpaced)")
      ->check(CLI::Range(0, 10000));
  auto* capture = app.add_option("--capture", o.capture_dir, "Capture mode: write frames, audio and trace into DIR");
  auto* seconds = app.add_option("--seconds", o.seconds, "Capture length in seconds of emulated time")
                      ->check(CLI::PositiveNumber);
  app.add_flag("--trace-ports", o.trace_ports, "Capture: also write every port access to DIR/ports.log")
      ->needs(capture);
  app.add_flag("--no-frames", o.no_frames, "Capture: write no frame images")->needs(capture);
  app.add_option("--video", o.video, "Capture: also write one video file of the whole capture, with its audio (needs ffmpeg)")
      ->needs(capture);
  app.add_flag("--fullscreen", o.fullscreen, "Windowed: start in full screen");
  capture->needs(seconds);
  seconds->needs(capture);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help prints and succeeds; every usage error is exit code 2.
    return {std::nullopt, app.exit(e) == 0 ? 0 : 2};
  }
  if (o.capture_dir && o.fps == 0) {
    std::fprintf(stderr, "demo: --fps must be at least 1 in capture mode (time moves on by 1/fps per frame)\n");
    return {std::nullopt, 2};
  }
  return {o, 0};
}

}  // namespace host
