// The windows a run drives, without a screen: a test window whose button and close box can be
// pressed by a simulated operator, and a main window that counts its repaints.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/canvas.h"
#include "core/null_canvas.h"
#include "hearingtest/procedure.h"
#include "hearingtest/views.h"
#include "model/state.h"

namespace sonavel {

class SimTestWindow : public TestWindowView {
 public:
  // Draws the graph on `graph` when given (a recording canvas in tests), else on nothing.
  explicit SimTestWindow(AppState& state, Canvas* graph = nullptr)
      : state_(&state), graph_(graph ? graph : &none_) {}
  // A window for a state that is made after it (a session's): Bind before the first click.
  explicit SimTestWindow(Canvas* graph = nullptr) : graph_(graph ? graph : &none_) {}
  void Bind(AppState& state) { state_ = &state; }

  void Show() override { visible_ = true; }
  void Hide() override { visible_ = false; }
  bool Visible() const override { return visible_; }
  void SetTitle(const std::string& title) override { Titles.push_back(title); }
  void SetNextCaption(const std::string& caption) override { NextCaption = caption; }
  void SetLightVisible(bool visible) override { LightOn = visible; }
  Canvas& Graph() override { return *graph_; }
  void Repaint() override {}

  // The window's button, "Weiter ->" or "Abbrechen": it asks the run to stop.
  void NextClick() { RequestAbort(*state_); }
  // The window's close box: the same request, and the window hides.
  void FormClose() {
    RequestAbort(*state_);
    visible_ = false;
  }

  std::vector<std::string> Titles;
  std::string NextCaption = "Weiter ->";
  bool LightOn = false;

 private:
  AppState* state_ = nullptr;
  bool visible_ = false;
  NullCanvas none_{431, 320, ColourButtonFace};
  Canvas* graph_;
};

class SimMainWindow : public MainWindowView {
 public:
  void RepaintAudiogram() override { ++Repaints; }
  void SetEnabled(bool enabled) override { Enabled = enabled; }
  int32_t Repaints = 0;
  bool Enabled = true;
};

}  // namespace sonavel
