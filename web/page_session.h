// The page's host: the program on the emulated PC in a browser tab, on the
// page's one thread. The frame loop runs unchanged under Asyncify and yields
// to the browser in the keystroke check, once a frame, where the native
// window paces too. The machine's time follows the audio the page plays: the
// audio worklet reports what it has played, and the machine runs until its
// output is a set lead ahead of that (as the native audio device's demand
// runs it), whether the foreground is between two frames or mid-frame.
#pragma once

// The page's calls (C names, as JavaScript calls them: Module._web_page_...);
// the page hears back through Module.pageOpenAudio, pageShowFrame, pageAudio
// and pageExited.
extern "C" {

// Runs the program, carrying the module web_choose_module() chose, if any,
// the machine's output kept `lead_frames` card frames ahead of what the page
// has played and `preroll_frames` made before the first is played. Under
// Asyncify this returns to the page at the first yield; the page hears of
// the end through Module.pageExited.
void web_page_run(int lead_frames, int preroll_frames);

// The worklet has played `frames` card frames in all.
void web_page_played(double frames);

// A key press from the page: its KeyboardEvent.code and the one ASCII
// character it gave (0 if none).
void web_page_key(const char* dom_code, int character);

// The page's stop button: the key the native host presses too.
void web_page_stop();

}  // extern "C"
