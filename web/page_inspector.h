// The inspector in the page: the page's session hands it the machine at the
// start of a run and calls it at every keystroke check; the page's script
// (inspector.js) opens it, fetches its latest snapshot as JSON
// (host/shared/snapshot_json.h) and draws the panels from it. Pause holds
// the machine in the keystroke check, between two interrupts.
#pragma once

#include <cstdint>

#include "pc/machine.h"

// A run starts on `machine`, whose sound goes to `sink`; it ends.
void page_inspector_start(pc::Machine& machine, pc::AudioSink& sink);
void page_inspector_end();
// At the keystroke check of frame `frame`: the snapshot, and while paused
// the wait (yielding to the browser), with the steps asked for.
void page_inspector_keystroke_check(uint64_t frame);
bool page_inspector_paused();
