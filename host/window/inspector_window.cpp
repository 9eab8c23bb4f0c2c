/*
 * Runs the Dear ImGui context that draws the panels beside the picture. Snapshots come in through
 * add(), mouse and window events through handle(), and draw() turns the stored state into one
 * ImGui frame. The player panel writes its buttons' results straight into paused_ and step_
 * through references, and the caller reads them back afterwards.
 */
#include "host/window/inspector_window.h"

#include <utility>

#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>


namespace host {

InspectorWindow::InspectorWindow(SDL_Window* window, SDL_Renderer* renderer) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini beside the user's files
  io.ConfigFlags &= ~ImGuiConfigFlags_NavEnableKeyboard;
  ImGui::StyleColorsDark();
  ImGui_ImplSDL2_InitForSDLRenderer(window);
  ImGui_ImplSDLRenderer_Init(renderer);
}

InspectorWindow::~InspectorWindow() {
  // The constructor's order reversed: the backends keep their data in the ImGui context, so the
  // context goes last.
  ImGui_ImplSDLRenderer_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

void InspectorWindow::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
    case SDL_WINDOWEVENT:
      ImGui_ImplSDL2_ProcessEvent(&event);
      break;
    default:
      break;
  }
}

void InspectorWindow::add(MachineSnapshot& snapshot) {
  // Copied before the swap below, which hands these interrupts away with the rest of the snapshot.
  // With 990 columns held and 20 arriving, the 10 oldest are then dropped.
  for (const InterruptView& i : snapshot.interrupts) timeline_.push_back(i);
  while (timeline_.size() > timeline_columns) timeline_.pop_front();
  std::swap(latest_, snapshot);
}

void InspectorWindow::set_host_figures(double panels_ms, double present_interval_ms, double present_max_ms) {
  panels_ms_ = panels_ms;
  present_ms_ = present_interval_ms;
  present_max_ms_ = present_max_ms;
}

void InspectorWindow::draw(int left, int width, int height) {
  // Both backends begin their frame before ImGui::NewFrame, which relies on the display size and
  // time step that the SDL backend sets.
  ImGui_ImplSDLRenderer_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  ImGui::SetNextWindowPos(ImVec2(static_cast<float>(left), 0));
  ImGui::SetNextWindowSize(ImVec2(static_cast<float>(width), static_cast<float>(height)));
  ImGui::Begin("inspector", nullptr,
               ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoBringToFrontOnFocus);
  PanelControls controls{paused_, step_};
  draw_player_panel(latest_, controls);
  draw_pattern_panel(latest_);
  draw_voices_panel(latest_);
  draw_timeline_panel(timeline_);
  draw_output_panel(latest_);
  ImGui::TextDisabled("host: panels %.2f ms, frames every %.1f ms (longest %.1f)", panels_ms_, present_ms_,
                      present_max_ms_);
  ImGui::End();
  ImGui::Render();
  ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace host
