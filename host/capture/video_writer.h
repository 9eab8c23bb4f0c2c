// One video file of a capture with its audio, made by ffmpeg: the frames go
// through a pipe into a picture-only file while the capture runs, and at the
// end a second ffmpeg joins it with the captured WAV. Scaled to 4:3 the way
// the window shows it (whole-pixel upscale, then a smooth vertical stretch).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace host {

// The ffmpeg program on PATH, or empty.
std::string find_ffmpeg();

// What can be known before a capture starts about its --video file: a name,
// not one of the capture's own files, in a folder that exists and can be
// written (or is the capture folder), with an extension whose format ffmpeg
// writes with our codecs (it is tried on a tiny video in a temporary folder).
// Empty when all is well, else the message, naming the user's path; `usage`
// tells a bad name (exit code 2) from a folder that cannot be written or a
// format ffmpeg does not write (1).
std::string video_refusal(const std::string& ffmpeg, const std::string& video, const std::string& capture_dir,
                          bool& usage);

class VideoWriter {
 public:
  VideoWriter(std::string ffmpeg, std::string output, std::string scratch_dir, int fps);
  ~VideoWriter();
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  void write_frame(const uint8_t* rgb, int width, int height);
  // Muxes the pictures with `wav`; false (with error()) when ffmpeg failed.
  bool finish(const std::string& wav);

 private:
  bool close_pipe_and_wait();
  std::string ffmpeg_, output_, pictures_, log_;
  int fps_;
  pid_t pid_ = -1;
  int pipe_ = -1;
  std::string error_;
};

}  // namespace host
