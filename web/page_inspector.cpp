#include "web/page_inspector.h"

#include <emscripten.h>

#include <memory>
#include <string>
#include <vector>

#include "host/shared/machine_inspector.h"
#include "host/shared/snapshot_json.h"
#include "player/song_state.h"

namespace {

// A step gives up after this many interrupts (a song that stopped ticking).
constexpr int step_interrupt_limit = 20'000;
// A tick's voice-update phases run on the 4th and 5th interrupt after it.
constexpr int interrupts_through_phase5 = 5;
constexpr unsigned paused_wait_ms = 16;

enum class Step { none = 0, tick = 1, row = 2 };

struct PageInspector {
  pc::Machine* machine = nullptr;
  pc::AudioSink* sink = nullptr;
  std::unique_ptr<host::MachineInspector> inspector;
  host::MachineSnapshot latest;
  std::vector<host::InterruptView> unseen;  // interrupts the page has not fetched yet
  uint64_t frame = 0;
  uint64_t version = 0;  // counts snapshots
  bool open = false;
  bool paused = false;
  Step step = Step::none;
  std::string json;

  void attach() {
    if (!machine || inspector) return;
    inspector = std::make_unique<host::MachineInspector>(*machine);
    inspector->set_keep_accesses(false);  // the panels draw their counts
    inspector->attach(nullptr, sink);
  }
  void detach() {
    if (inspector) inspector->detach();
    inspector.reset();
    unseen.clear();
  }
  void take() {
    if (!inspector) return;
    inspector->take(frame, latest);
    unseen.insert(unseen.end(), latest.interrupts.begin(), latest.interrupts.end());
    ++version;
  }
  void run_step(Step s) {
    const uint32_t pattern_ptr = song.pattern_ptr;
    const uint16_t order_pos = song.order_pos;
    int after_tick = -1;
    for (int i = 0; i < step_interrupt_limit; ++i) {
      machine->run_interrupts(1);
      const bool ticked = song.ms_since_tick == 0;
      if (after_tick >= 0) {
        if (ticked || ++after_tick == interrupts_through_phase5) break;
      } else if (ticked && (s == Step::tick || song.pattern_ptr != pattern_ptr || song.order_pos != order_pos)) {
        after_tick = 0;
      }
    }
    take();
  }
};

PageInspector page;

}  // namespace

void page_inspector_start(pc::Machine& machine, pc::AudioSink& sink) {
  page.machine = &machine;
  page.sink = &sink;
  page.paused = false;
  if (page.open) page.attach();
}

void page_inspector_end() {
  page.detach();
  page.machine = nullptr;
  page.sink = nullptr;
  page.paused = false;
}

void page_inspector_keystroke_check(uint64_t frame) {
  page.frame = frame;
  page.take();
  while (page.paused && page.inspector) {
    const Step s = page.step;
    page.step = Step::none;
    if (s != Step::none) page.run_step(s);
    emscripten_sleep(paused_wait_ms);
  }
}

bool page_inspector_paused() { return page.paused && page.inspector != nullptr; }

// The page's inspector button and F2: open (1) or closed (0). Closed, it
// costs the machine nothing.
extern "C" EMSCRIPTEN_KEEPALIVE void web_inspect_open(int open) {
  page.open = open != 0;
  if (page.open) {
    page.attach();
  } else {
    page.paused = false;
    page.detach();
  }
}

extern "C" EMSCRIPTEN_KEEPALIVE void web_inspect_pause(int paused) { page.paused = paused != 0 && page.inspector; }

// 1: one tick, 2: one row, taken at the next wait of a paused machine.
extern "C" EMSCRIPTEN_KEEPALIVE void web_inspect_step(int kind) {
  if (page.paused) page.step = kind == 2 ? Step::row : kind == 1 ? Step::tick : Step::none;
}

// How many snapshots have been taken: the page fetches one only when it grew.
extern "C" EMSCRIPTEN_KEEPALIVE double web_inspect_version() { return static_cast<double>(page.version); }

// The latest snapshot as JSON, its interrupts those since the last fetch;
// "" while no snapshot has been taken.
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_inspect_snapshot() {
  page.json.clear();
  if (page.version == 0 || !page.inspector) return page.json.c_str();
  page.latest.interrupts.swap(page.unseen);
  host::append_snapshot_json(page.latest, false, page.json);
  page.latest.interrupts.swap(page.unseen);
  page.unseen.clear();
  return page.json.c_str();
}
