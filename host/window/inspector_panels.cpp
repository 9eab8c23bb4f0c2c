/*
 * Draws the inspector's panels with Dear ImGui, anew each frame, from a snapshot or the list of
 * recent interrupts. Nothing is kept here between frames; the player panel's buttons set a pause
 * flag and a step request, and the other panels only display. Text uses ImGui's layout, while
 * bars, marks and curves reserve a box in that layout and are then painted into it by screen
 * coordinates. The functions have to be called inside an ImGui frame, with the target window
 * current.
 */
#include "host/window/inspector_panels.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace host {

namespace {

// The top of the 12-bit scale, 4095, that both a voice's volume and its ramp target are drawn
// against.
constexpr int voice_volume_full = 0xFFF;

// Used by the timeline's marks and its legend alike, so that the two cannot disagree. Kinds
// without a case of their own are dark grey.
ImU32 kind_colour(AccessKind kind) {
  switch (kind) {
    case AccessKind::eoi: return IM_COL32(150, 150, 150, 255);
    case AccessKind::timer: return IM_COL32(235, 80, 80, 255);
    case AccessKind::dram: return IM_COL32(205, 95, 225, 255);
    case AccessKind::tick: return IM_COL32(240, 200, 60, 255);
    case AccessKind::phase4: return IM_COL32(90, 150, 255, 255);
    case AccessKind::phase5: return IM_COL32(90, 220, 120, 255);
    case AccessKind::foreground: return IM_COL32(230, 230, 230, 255);
    case AccessKind::other: break;
  }
  return IM_COL32(100, 100, 100, 255);
}

void heading(const char* text) {
  ImGui::Spacing();
  ImGui::TextColored(ImVec4(0.55f, 0.8f, 1.0f, 1.0f), "%s", text);
  ImGui::Separator();
}

// A box of the given size at the cursor, for drawing into.
ImVec2 reserve(float w, float h) {
  // The position is read first, because Dummy() moves the cursor past the box.
  const ImVec2 at = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(w, h));
  return at;
}

// Relative to 32768: a peak of 16384 gives about -6.0. Zero would give minus infinity, so silence
// is shown as -99.
double dbfs(int peak) { return peak <= 0 ? -99.0 : 20.0 * std::log10(peak / 32768.0); }

}  // namespace

void draw_player_panel(const MachineSnapshot& s, PanelControls controls) {
  // A negative row means that no row can be shown yet, so dashes stand in for the position.
  if (s.row < 0)
    ImGui::Text("order -/%d   pattern -   row -   (%s)", s.song_length, s.playing ? "starting" : "not playing");
  else
    ImGui::Text("order %d/%d   pattern %d   row %d   tick %d/%d   %d Hz", s.order, s.song_length, s.pattern, s.row,
                s.tick, s.speed, s.tick_rate_hz);
  if (ImGui::Button(controls.paused ? "Resume" : "Pause")) controls.paused = !controls.paused;
  ImGui::SameLine();
  // The flag is read after the Pause button, so the step buttons follow a click in the same frame.
  // They work only while paused.
  ImGui::BeginDisabled(!controls.paused);
  if (ImGui::Button("Step tick")) controls.step = InspectorStep::tick;
  ImGui::SameLine();
  if (ImGui::Button("Step row")) controls.step = InspectorStep::row;
  ImGui::EndDisabled();
  ImGui::SameLine();
  ImGui::TextDisabled("frame %llu, %.3f s", static_cast<unsigned long long>(s.frame), s.time_us / 1e6);
}

void draw_pattern_panel(const MachineSnapshot& s) {
  heading("Pattern");
  const int channels = static_cast<int>(s.channels.size());
  // Leaves before the table is begun, so there is no EndTable() to match.
  if (s.rows.empty() || channels == 0) {
    ImGui::TextDisabled("no patterns yet");
    return;
  }
  // EndTable() may be called only when BeginTable() returned true. The extra column holds the row
  // number.
  if (!ImGui::BeginTable("pattern", channels + 1, ImGuiTableFlags_BordersInnerV | ImGuiTableFlags_SizingFixedFit))
    return;
  ImGui::TableSetupColumn("row");
  for (int c = 0; c < channels; ++c) {
    char name[16];
    std::snprintf(name, sizeof name, "%d", c + 1);
    ImGui::TableSetupColumn(name);
  }
  ImGui::TableHeadersRow();
  for (const PatternRowView& row : s.rows) {
    ImGui::TableNextRow();
    const bool playing = row.row == s.row;
    if (playing) ImGui::TableSetBgColor(ImGuiTableBgTarget_RowBg0, IM_COL32(70, 70, 140, 255));
    ImGui::TableSetColumnIndex(0);
    // Both formats have the same length, so the numbers stay aligned as the marker moves.
    ImGui::Text(playing ? ">%02d" : " %02d", row.row);
    // Bounded by the row's own cells as well as the channels: a shorter row leaves columns blank,
    // a longer one is cut.
    for (int c = 0; c < channels && c < static_cast<int>(row.cells.size()); ++c) {
      const CellView& cell = row.cells[static_cast<size_t>(c)];
      ImGui::TableSetColumnIndex(c + 1);
      char sample[4] = "..";
      if (cell.sample) std::snprintf(sample, sizeof sample, "%02X", cell.sample);
      char effect[8] = "...";
      // Effect 0 with a parameter is still shown: parameter 0x37 gives "037". Only when both are
      // zero do the dots remain.
      if (cell.effect || cell.parameter) std::snprintf(effect, sizeof effect, "%X%02X", cell.effect, cell.parameter);
      ImGui::Text("%s %s %s", cell.note.c_str(), sample, effect);
    }
  }
  ImGui::EndTable();
}

void draw_voices_panel(const MachineSnapshot& s) {
  heading("Voices");
  ImDrawList* draw = ImGui::GetWindowDrawList();
  int shown = 0;
  for (const VoiceView& v : s.voices) {
    // A voice that has stopped but whose volume is still ramping stays in the list.
    if (!v.running && !v.ramping) continue;
    ++shown;
    ImGui::Text("%2d %s", v.index, v.looped ? "loop" : "once");
    ImGui::SameLine();
    // The sample from its start to its end; the loop start and the position.
    const float bar_w = 170, bar_h = 12;
    const ImVec2 at = reserve(bar_w, bar_h);
    // The bar begins at the lower of the two starts, so a loop that starts before the sample start
    // still fits. The span is at least 1, as x_of() divides by it.
    const uint32_t lo = std::min(v.sample_start, v.loop_start);
    const uint32_t span = v.end > lo ? v.end - lo : 1;
    auto x_of = [&](uint32_t address) {
      // The comparison comes before the unsigned subtraction, which would wrap for an address
      // below lo. With lo 1000 and end 3000, address 2000 gives 0.5, or 85 pixels; addresses past
      // the end stay at the right edge.
      const double f = address <= lo ? 0.0 : std::min(1.0, static_cast<double>(address - lo) / span);
      return at.x + static_cast<float>(f) * bar_w;
    };
    draw->AddRectFilled(at, ImVec2(at.x + bar_w, at.y + bar_h), IM_COL32(40, 40, 50, 255));
    draw->AddRectFilled(ImVec2(x_of(v.sample_start), at.y + 3), ImVec2(x_of(v.position), at.y + bar_h - 3),
                        IM_COL32(80, 140, 230, 255));
    draw->AddLine(ImVec2(x_of(v.sample_start), at.y), ImVec2(x_of(v.sample_start), at.y + bar_h),
                  IM_COL32(230, 230, 230, 255));
    if (v.looped)
      draw->AddLine(ImVec2(x_of(v.loop_start), at.y), ImVec2(x_of(v.loop_start), at.y + bar_h),
                    IM_COL32(240, 200, 60, 255), 2);
    // The end lies at the right edge by definition of the span; one pixel less keeps the line
    // visible at the border.
    draw->AddLine(ImVec2(at.x + bar_w - 1, at.y), ImVec2(at.x + bar_w - 1, at.y + bar_h), IM_COL32(235, 80, 80, 255), 2);
    draw->AddLine(ImVec2(x_of(v.position), at.y), ImVec2(x_of(v.position), at.y + bar_h), IM_COL32(255, 255, 255, 255));
    ImGui::SameLine();
    ImGui::Text("%9.2f Hz", static_cast<double>(v.frequency_mhz) / 1000.0);
    ImGui::SameLine();
    // The volume now, and where its ramp goes.
    const float meter_w = 90;
    const ImVec2 m = reserve(meter_w, bar_h);
    draw->AddRectFilled(m, ImVec2(m.x + meter_w, m.y + bar_h), IM_COL32(40, 40, 50, 255));
    // A volume of 2048 fills about 45 of the 90 pixels; the bar is yellow while a ramp runs and
    // green otherwise.
    draw->AddRectFilled(m, ImVec2(m.x + meter_w * static_cast<float>(v.volume) / voice_volume_full, m.y + bar_h),
                        v.ramping ? IM_COL32(240, 200, 60, 255) : IM_COL32(90, 220, 120, 255));
    const float target_x = m.x + meter_w * static_cast<float>(v.ramp_target) / voice_volume_full;
    draw->AddLine(ImVec2(target_x, m.y - 2), ImVec2(target_x, m.y + bar_h + 2), IM_COL32(255, 255, 255, 255), 2);
    ImGui::SameLine();
    // The pan, from left (0) to right (15).
    const float pan_w = 48;
    const ImVec2 p = reserve(pan_w, bar_h);
    draw->AddLine(ImVec2(p.x, p.y + bar_h / 2), ImVec2(p.x + pan_w, p.y + bar_h / 2), IM_COL32(120, 120, 120, 255));
    // Pan 0 sits on the left end and 15 on the right, so 7 falls at 22.4 pixels, just left of the
    // middle.
    draw->AddCircleFilled(ImVec2(p.x + pan_w * static_cast<float>(v.pan) / 15.0f, p.y + bar_h / 2), 4,
                          IM_COL32(230, 230, 230, 255));
  }
  if (shown == 0) ImGui::TextDisabled("no voice sounds (%d active)", s.active_voices);
}

// Splits the columns over two strips, the older half above and the newer below. Each column is one
// pixel wide and one interrupt, so equal distances are equal counts of interrupts.
void draw_timeline_panel(const std::deque<InterruptView>& interrupts) {
  heading("Timer interrupts, the last second (a column each, a mark per port access)");
  constexpr int strips = 2;
  // timeline_columns has to be a multiple of the strip count, or the last columns would fall into
  // a strip that does not exist.
  constexpr int columns_per_strip = static_cast<int>(timeline_columns) / strips;
  constexpr float strip_h = 40;
  ImDrawList* draw = ImGui::GetWindowDrawList();
  const ImVec2 at = reserve(columns_per_strip, strips * (strip_h + 4));
  for (int strip = 0; strip < strips; ++strip) {
    const float top = at.y + strip * (strip_h + 4);
    draw->AddRectFilled(ImVec2(at.x, top), ImVec2(at.x + columns_per_strip, top + strip_h), IM_COL32(25, 25, 32, 255));
  }
  // Only the newest timeline_columns entries are drawn. With ten fewer than that, first is 0 and
  // offset is 10, so the ten oldest columns stay empty.
  const size_t first = interrupts.size() > timeline_columns ? interrupts.size() - timeline_columns : 0;
  const int offset = static_cast<int>(timeline_columns - (interrupts.size() - first));  // newest at the right
  for (size_t i = first; i < interrupts.size(); ++i) {
    const InterruptView& view = interrupts[i];
    const int column = offset + static_cast<int>(i - first);
    const int strip = column / columns_per_strip;
    const float x = at.x + static_cast<float>(column % columns_per_strip);
    const float bottom = at.y + strip * (strip_h + 4) + strip_h;
    float y = bottom;
    // Stacks the kinds upwards in the order of their enum values, one pixel per access, and stops
    // at the top of the strip.
    for (int k = 0; k < access_kind_count && y > bottom - strip_h; ++k) {
      const int count = view.accesses[static_cast<size_t>(k)];
      if (count == 0) continue;
      // Cuts the kind that would pass the top: after 30 accesses of one kind, 20 of the next get
      // only the 10 pixels left of 40.
      const float h = std::min(static_cast<float>(count), y - (bottom - strip_h));
      draw->AddRectFilled(ImVec2(x, y - h), ImVec2(x + 1, y), kind_colour(static_cast<AccessKind>(k)));
      y -= h;
    }
    if (view.work == InterruptWork::row)
      draw->AddRectFilled(ImVec2(x, bottom - strip_h), ImVec2(x + 1, bottom - strip_h + 3), IM_COL32(255, 255, 255, 255));
    if (view.bios_chained)
      draw->AddRectFilled(ImVec2(x, bottom - strip_h), ImVec2(x + 1, bottom - strip_h + 6), IM_COL32(235, 80, 80, 255));
  }
  const struct {
    AccessKind kind;
    const char* name;
  } legend[] = {{AccessKind::tick, "tick"},       {AccessKind::phase4, "phase 4"}, {AccessKind::phase5, "phase 5"},
                {AccessKind::dram, "DRAM"},       {AccessKind::eoi, "end of interrupt"}, {AccessKind::timer, "timer"}};
  for (const auto& entry : legend) {
    const ImVec2 swatch = reserve(10, 10);
    draw->AddRectFilled(swatch, ImVec2(swatch.x + 10, swatch.y + 10), kind_colour(entry.kind));
    ImGui::SameLine();
    ImGui::TextUnformatted(entry.name);
    // Keeps the next swatch on this line; NewLine() after the loop ends the row that the last
    // entry leaves open.
    ImGui::SameLine();
  }
  ImGui::NewLine();
  ImGui::TextDisabled("marks on top: a row played (white), the BIOS's handler chained (red)");
}

void draw_output_panel(const MachineSnapshot& s) {
  heading("Card output and timer");
  ImDrawList* draw = ImGui::GetWindowDrawList();
  const float scope_w = 256, scope_h = 64;
  const ImVec2 at = reserve(scope_w, scope_h);
  draw->AddRectFilled(at, ImVec2(at.x + scope_w, at.y + scope_h), IM_COL32(20, 24, 20, 255));
  const float mid = at.y + scope_h / 2;
  draw->AddLine(ImVec2(at.x, mid), ImVec2(at.x + scope_w, mid), IM_COL32(60, 60, 60, 255));
  // Dividing by scope_points - 1 puts the last point on the right edge. Screen y grows downwards,
  // so the sample is subtracted: 16384 lies 16 pixels above the middle, and -32768 on the bottom
  // edge.
  const auto trace = [&](const std::array<int16_t, scope_points>& points, ImU32 colour) {
    ImVec2 line[scope_points];
    for (int i = 0; i < scope_points; ++i)
      line[i] = ImVec2(at.x + static_cast<float>(i) * scope_w / (scope_points - 1),
                       mid - static_cast<float>(points[static_cast<size_t>(i)]) * (scope_h / 2) / 32768.0f);
    draw->AddPolyline(line, scope_points, colour, 0, 1.0f);
  };
  trace(s.output.left, IM_COL32(90, 220, 120, 255));
  trace(s.output.right, IM_COL32(235, 110, 90, 255));
  ImGui::SameLine();
  // The group makes the lines and bars one item, so all of them stay beside the scope instead of
  // only the first.
  ImGui::BeginGroup();
  ImGui::Text("%d Hz, %d voices", s.output.rate_hz, s.active_voices);
  ImGui::TextColored(ImVec4(0.35f, 0.86f, 0.47f, 1), "left  %6.1f dBFS", dbfs(s.output.peak_left));
  // The empty overlay text suppresses the percentage that ImGui would otherwise print on the bar.
  ImGui::ProgressBar(static_cast<float>(s.output.peak_left) / 32768.0f, ImVec2(200, 8), "");
  ImGui::TextColored(ImVec4(0.92f, 0.43f, 0.35f, 1), "right %6.1f dBFS", dbfs(s.output.peak_right));
  ImGui::ProgressBar(static_cast<float>(s.output.peak_right) / 32768.0f, ImVec2(200, 8), "");
  ImGui::EndGroup();
  const TimerView& t = s.timer;
  ImGui::Text("last second: %u interrupts, %u ticks, %u voice-update phases, %u BIOS calls", t.interrupts_last_second,
              t.ticks_last_second, t.phases_last_second, t.bios_chained_last_second);
  ImGui::Text("in all: %llu interrupts, %llu ticks, %llu rows, BIOS tick count %u",
              static_cast<unsigned long long>(t.interrupts), static_cast<unsigned long long>(t.ticks),
              static_cast<unsigned long long>(t.rows), t.bios_ticks);
}

}  // namespace host
