// The inspector's panels, one function each, drawn into the current Dear
// ImGui window from a snapshot.
#pragma once

#include <deque>

#include "host/shared/machine_snapshot.h"

namespace host {

// Interrupts the timeline shows, one column each: about a second.
constexpr size_t timeline_columns = 1000;

// A step the player panel's buttons ask for while paused.
enum class InspectorStep { none, tick, row };

struct PanelControls {
  bool& paused;
  InspectorStep& step;
};

// Order, pattern, row, tick and speed; pause and the steps.
void draw_player_panel(const MachineSnapshot& s, PanelControls controls);
// The rows around the playing one, a column per channel.
void draw_pattern_panel(const MachineSnapshot& s);
// A line per sounding voice: position in its sample, pitch, volume, pan.
void draw_voices_panel(const MachineSnapshot& s);
// A column per interrupt, a mark per access coloured by its kind.
void draw_timeline_panel(const std::deque<InterruptView>& interrupts);
// The card's left and right output, its level, and the timer's counts.
void draw_output_panel(const MachineSnapshot& s);

}  // namespace host
