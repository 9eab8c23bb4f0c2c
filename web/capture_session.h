// The browser build's capture: the page's machine stepped as capture mode
// steps it (after each frame-loop iteration time runs on by exactly 1/fps),
// its frames, audio and port trace handed to JavaScript as they come
// (Module.onCaptureFrame, onCaptureAudio, onCaptureTrace, onCaptureEnd). Node
// runs it to show that the browser build makes the native capture's bytes.
#pragma once

// The page's call (a C name, as JavaScript calls it: Module._web_capture_run).
extern "C" {

// Runs the program, carrying the module web_choose_module() chose, if any,
// for `seconds` of emulated time at `fps` frame-loop iterations per second,
// with the port trace when `trace_ports` is not 0 and each frame's snapshot
// (Module.onCaptureInspect, as --inspect-log writes it) when `inspect` is not
// 0; returns its exit code as capture mode does.
int web_capture_run(double seconds, int fps, int trace_ports, int inspect);

}  // extern "C"
