// A canvas that draws nothing and keeps only what a drawing rule reads back (its size, the pen
// colour and position, the background): the printout draws the chart and the threshold row each
// alone and gives the other one this; a test window without a screen draws its graph on it.
#pragma once

#include <string>

#include "core/canvas.h"

namespace sonavel {

class NullCanvas : public Canvas {
 public:
  NullCanvas(int32_t width, int32_t height, Colour background)
      : width_(width), height_(height), background_(background) {}
  int32_t Width() const override { return width_; }
  int32_t Height() const override { return height_; }
  void FillAll() override {}
  void MoveTo(int32_t x, int32_t y) override { pos_ = {x, y}; }
  void LineTo(int32_t x, int32_t y) override { pos_ = {x, y}; }
  CanvasPoint PenPos() const override { return pos_; }
  void Rectangle(int32_t, int32_t, int32_t, int32_t) override {}
  void Ellipse(int32_t, int32_t, int32_t, int32_t) override {}
  void TextOut(int32_t, int32_t, const std::string&) override {}
  void SetPenColour(Colour colour) override { pen_ = colour; }
  Colour PenColour() const override { return pen_; }
  void SetBrush(BrushStyle, Colour) override {}
  Colour BackgroundColour() const override { return background_; }

 private:
  int32_t width_, height_;
  Colour background_;
  CanvasPoint pos_{};
  Colour pen_ = ColourBlack;
};

}  // namespace sonavel
