#include "results/audiogram_chart.h"

#include <algorithm>

#include "core/rounding.h"
#include "model/parameters.h"
#include "results/analysis.h"
#include "results/date_label.h"
#include "results/results_summary.h"

namespace sonavel {

namespace {

constexpr int32_t ChartSlots = MeasuredSlotCount;  // record slots 0..10; the 1 kHz repeat is never a column

// A rounded pixel coordinate. Levels read from a file can be anything; far outside the area they
// are held at a distance that cannot overflow when the rules add a few pixels to them.
int32_t Px(double v) {
  return static_cast<int32_t>(std::clamp<int64_t>(RoundHalfEven(v), -1'000'000, 1'000'000));
}

bool IsDataColumn(const PatientFile& a, int32_t r) {
  return a.Reverse[0][r][0] > 0 || a.Reverse[1][r][0] > 0;
}

bool IsThresholdColumn(const PatientFile& a, int32_t r) {
  return a.Threshold[0][r] < NoResult || a.Threshold[1][r] < NoResult;
}

// A row can hold 20 reversal entries; a larger count from a file draws the ones it has.
int32_t DrawnEntries(const ReverseRow& row) { return std::min(row[0], MaxReversalEntries); }

// Calls f(r, k) for the record slots r (ascending) that are columns by `isColumn`, k counting
// those columns from 1.
template <typename IsColumn, typename F>
void ForEachColumn(IsColumn isColumn, F f) {
  int32_t k = 0;
  for (int32_t r = 0; r < ChartSlots; ++r)
    if (isColumn(r)) f(r, ++k);
}

// What every drawing pass of one painting reads.
struct ChartPainting {
  Canvas& chart;
  Canvas& row;
  const AppState& state;
  const PatientFile& a;
  const SettingsRecord& s;
  const GraphColourSet& colours;
  ChartGeometry g;
  double C;  // the column width, in the double precision of the coordinates

  template <typename F>
  void ForEachDataColumn(F f) const {
    ForEachColumn([this](int32_t r) { return IsDataColumn(a, r); }, f);
  }
  std::string Frequency(int32_t r) const {
    return std::to_string(RecordSlotFrequency(state.FrequencyTable, r));
  }
  int32_t LabelY() const { return Px(8.0 * g.R + 15.0); }
};

// The panel's left axis and its grid rows, each row with its level label left of panel 0.
void PaintPanelGrid(Canvas& chart, const ChartGeometry& g, int32_t i) {
  const int32_t x = Px(g.X(i));
  chart.MoveTo(x, 10);
  chart.LineTo(x, Px(10.0 + 8.0 * g.R));
  for (int32_t j = 0; j <= 8; ++j) {
    const int32_t y = Px(10.0 + j * static_cast<double>(g.R));
    chart.MoveTo(x, y);
    chart.LineTo(Px(g.X(i) + g.B), y);
    chart.TextOut(0, Px(j * static_cast<double>(g.R) + 2.0), std::to_string(10 * j - 10));
  }
}

// Both areas cleared and the level grid of both panels; pen colour and position as before.
void PaintAxes(Canvas& chart, Canvas& thresholdRow, const ChartGeometry& g, Colour axes) {
  thresholdRow.FillAll();
  chart.FillAll();
  const Colour savedPen = chart.PenColour();
  const CanvasPoint savedPos = chart.PenPos();
  chart.SetPenColour(axes);
  for (int32_t i = 0; i < 2; ++i) PaintPanelGrid(chart, g, i);
  chart.SetPenColour(savedPen);
  chart.MoveTo(savedPos.x, savedPos.y);
}

// The lines between the columns (N of them, settings or data columns), down to the pixel below
// the bottom line.
void PaintColumnLines(const ChartPainting& p) {
  if (p.g.N <= 0) return;
  p.chart.SetPenColour(p.colours[ColourAxesGrid]);
  for (int32_t i = 0; i < 2; ++i)
    for (int32_t k = 0; k <= p.g.N; ++k) {
      const int32_t x = Px(p.g.X(i) + k * p.C);
      p.chart.MoveTo(x, 10);
      p.chart.LineTo(x, Px(10.0 + 8.0 * p.g.R) + 1);
    }
}

// Under the bottom line: the settings columns' frequencies while nothing has been measured, then
// those of the data columns.
void PaintFrequencyLabels(const ChartPainting& p) {
  auto label = [&p](int32_t i) {
    return [&p, i](int32_t r, int32_t k) {
      p.chart.TextOut(Px(p.g.X(i) - 10.0 + (k - 0.5) * p.C), p.LabelY(), p.Frequency(r));
    };
  };
  if (!p.state.ResultsPresent)
    for (int32_t i = 0; i < 2; ++i)
      ForEachColumn([&p](int32_t r) { return FrequencyCheck(p.s, r + 1); }, label(i));
  for (int32_t i = 0; i < 2; ++i) p.ForEachDataColumn(label(i));
}

// Each ear's thresholds under its data columns; the row uses the chart's columns.
void PaintThresholdRow(const ChartPainting& p) {
  for (int32_t i = 0; i < 2; ++i)
    p.ForEachDataColumn([&p, i](int32_t r, int32_t k) {
      if (p.a.Threshold[i][r] != NoResult)
        p.row.TextOut(Px(p.g.X(i) + (k - 0.5) * p.C), -1, std::to_string(p.a.Threshold[i][r]));
    });
}

// Hatching over the columns without a result of this ear or with an inaccurate one, from the
// top line to the bottom line.
void PaintInaccurateHatching(const ChartPainting& p) {
  if (!p.s.MarkSuspicious) return;
  // The dialog keeps the field a whole number; while it is being edited, the default holds.
  const int32_t minReversals = MinReversalsOf(p.s);
  for (int32_t i = 0; i < 2; ++i) {
    p.chart.SetPenColour(p.colours[ColourAxesGrid]);
    p.chart.SetBrush(BrushStyle::ForwardDiagonal, p.colours[ColourAxesGrid]);
    p.ForEachDataColumn([&p, i, minReversals](int32_t r, int32_t k) {
      if (p.a.Reverse[i][r][0] <= 0 || InaccurateResult(p.a, i, r, minReversals))
        p.chart.Rectangle(Px(p.g.X(i) + (k - 1) * p.C), 10, Px(p.g.X(i) + 1.0 + k * p.C),
                          Px(8.0 * p.g.R + 11.0));
    });
    p.chart.SetBrush(BrushStyle::Solid, p.colours[ColourAudiogramBackground]);
  }
}

// Each ear's trace through its reversal entries, column after column: a column's trace starts
// where the previous one ended (at the start level after the ceiling) and puts the entries at
// equal spacing, the last on the column's right line.
void PaintReversalTraces(const ChartPainting& p) {
  if (!p.s.ShowReversals) return;
  const int32_t levelStart = RoundHalfEven32(TestParameterOrDefault(p.s, TestParameter::LevelStart));
  const double bottomLine = 10.0 + static_cast<double>(p.g.R) + 70.0 * static_cast<double>(p.g.P);
  for (int32_t i = 0; i < 2; ++i) {
    p.chart.SetPenColour(p.colours[i == 0 ? ColourReversalsLeft : ColourReversalsRight]);
    int32_t start = Px(p.g.Y(levelStart));
    p.ForEachDataColumn([&](int32_t r, int32_t k) {
      const ReverseRow& row = p.a.Reverse[i][r];
      const int32_t n = DrawnEntries(row);
      if (n <= 0) return;
      const double step = p.C / n;
      const double left = p.g.X(i) + (k - 1) * p.C;
      p.chart.MoveTo(Px(left), start);
      for (int32_t e = 1; e <= n; ++e) p.chart.LineTo(Px(left + e * step), Px(p.g.Y(row[e])));
      start = Px(p.g.Y(row[n]));
      if (start > bottomLine) start = Px(p.g.Y(levelStart));
    });
  }
}

// A cross for the left ear, a circle filled with the chart's background for the right.
void PaintThresholdSymbol(const ChartPainting& p, int32_t i, double cx, double yf) {
  const int32_t y = Px(yf);
  if (i == 0) {
    p.chart.MoveTo(Px(cx - 3.0), y - 3);
    p.chart.LineTo(Px(cx + 3.0), y + 3);
    p.chart.MoveTo(Px(cx + 2.0), y - 3);
    p.chart.LineTo(Px(cx - 4.0), y + 3);
  } else {
    p.chart.SetBrush(BrushStyle::Solid, p.colours[ColourAudiogramBackground]);
    p.chart.Ellipse(Px(cx - 3.0), Px(yf - 3.0), Px(cx + 3.0), y + 3);
  }
}

// The earlier audiogram of a comparison: its thresholds as grey symbols in the columns of this
// chart's thresholds (a frequency it alone has is not a column here), under the current ones.
void PaintEarlierThresholds(const ChartPainting& p) {
  if (!p.s.ShowThresholds || !p.state.Comparison) return;
  const PatientFile& earlier = p.state.Comparison->Audiogram;
  p.chart.SetPenColour(ColourComparison);
  for (int32_t i = 0; i < 2; ++i) {
    ForEachColumn([&p](int32_t r) { return IsThresholdColumn(p.a, r); }, [&](int32_t r, int32_t k) {
      if (!earlier.HasResult(i, r)) return;
      PaintThresholdSymbol(p, i, p.g.X(i) + (k - 0.5) * p.C, p.g.Y(earlier.Threshold[i][r]));
    });
  }
}

// Each ear's thresholds, joined by lines from the centre of the previous column at the level of
// the ear's previous threshold. The columns here are those where either ear has a threshold.
void PaintThresholdLines(const ChartPainting& p) {
  if (!p.s.ShowThresholds) return;
  for (int32_t i = 0; i < 2; ++i) {
    p.chart.SetPenColour(p.colours[i == 0 ? ColourThresholdsLeft : ColourThresholdsRight]);
    bool havePrevious = false;
    int32_t previous = 0;
    ForEachColumn([&p](int32_t r) { return IsThresholdColumn(p.a, r); }, [&](int32_t r, int32_t k) {
      const int32_t T = p.a.Threshold[i][r];
      if (T >= NoResult) return;
      const double cx = p.g.X(i) + (k - 0.5) * p.C;
      const double yf = p.g.Y(T);
      PaintThresholdSymbol(p, i, cx, yf);
      if (k > 1 && havePrevious) {
        p.chart.MoveTo(Px(p.g.X(i) + (k - 1.5) * p.C), Px(p.g.Y(previous)));
        p.chart.LineTo(Px(cx), Px(yf));
      }
      havePrevious = true;
      previous = T;
    });
  }
}

}  // namespace

ChartGeometry ChartGeometryFor(int32_t width, int32_t height, int32_t columns) {
  ChartGeometry g;
  g.R = static_cast<float>(height) / 9.0f;
  g.P = static_cast<float>(height) / 90.0f;
  g.B = (static_cast<float>(width) - 37.0f) / 2.0f;
  g.N = columns;
  g.C = columns > 0 ? g.B / static_cast<float>(columns) : 0.0f;
  return g;
}

int32_t DataColumnCount(const PatientFile& audiogram) {
  int32_t n = 0;
  for (int32_t r = 0; r < ChartSlots; ++r) n += IsDataColumn(audiogram, r) ? 1 : 0;
  return n;
}

int32_t SettingsColumnCount(const SettingsRecord& settings) {
  int32_t n = 0;
  for (int32_t r = 0; r < ChartSlots; ++r) n += FrequencyCheck(settings, r + 1) ? 1 : 0;
  return n;
}

GraphColourSet PrintColours(const GraphColourSet& screen) {
  GraphColourSet paper = screen;
  paper[ColourAudiogramBackground] = ColourWhite;
  paper[ColourApplicationBackground] = ColourWhite;
  return paper;
}

std::string pbxAudiogramPaint(Canvas& chart, Canvas& thresholdRow, const AppState& state,
                              const GraphColourSet& colours) {
  const PatientFile& a = state.CurrentAudiogram;
  const SettingsRecord& s = state.Settings;
  const int32_t columns = state.ResultsPresent ? DataColumnCount(a) : SettingsColumnCount(s);
  const ChartGeometry g = ChartGeometryFor(chart.Width(), chart.Height(), columns);
  const ChartPainting p{chart, thresholdRow, state, a, s, colours, g, g.C};

  // The order is that of the layers: a later pass covers an earlier one.
  PaintAxes(chart, thresholdRow, g, colours[ColourAxesGrid]);
  PaintColumnLines(p);
  PaintFrequencyLabels(p);
  PaintThresholdRow(p);
  PaintInaccurateHatching(p);
  PaintReversalTraces(p);
  PaintEarlierThresholds(p);
  PaintThresholdLines(p);
  return DateTimeLabelText(a, state.ResultsPresent);
}

std::string pbxAudiogramPaint(Canvas& chart, Canvas& thresholdRow, const AppState& state) {
  return pbxAudiogramPaint(chart, thresholdRow, state, state.Settings.GraphColours);
}

}  // namespace sonavel
