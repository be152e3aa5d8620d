#include "platform/qt/report_pdf.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>
#include <optional>

#include "core/error.h"
#include "files/atomic_file.h"
#include "platform/qt/qt_text.h"

namespace sonavel {

namespace {

// The page is drawn in tenths of a millimetre.
constexpr int Resolution = 254;
constexpr double PageWidth = 2100, Margin = 150, Width = PageWidth - 2 * Margin;

const QColor RightColour(200, 0, 0), LeftColour(0, 60, 200), EarlierColour(150, 150, 150);

QFont Font(double points, bool bold = false) {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPointSizeF(points);
  f.setBold(bold);
  return f;
}

// Writes a block of text from `y` over the page's width, wrapped; returns the y below it.
double Text(QPainter& p, double y, const std::string& text, const QFont& font, double gap = 12) {
  p.setFont(font);
  const QRectF area(Margin, y, Width, 2000);
  const QRectF used = p.boundingRect(area, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, Q(text));
  p.drawText(area, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, Q(text));
  return y + used.height() + gap;
}

// The audiogram: frequency on an octave scale from 125 to 8000 Hz, -10 to 120 dB HL downwards.
class Chart {
 public:
  Chart(QRectF area, const ReportLabels& labels) : a_(area), labels_(labels) {}

  double X(int32_t hz) const { return a_.left() + a_.width() * std::log2(hz / 125.0) / 6.0; }
  // A level from a file can be anything: the symbol stays on the chart's edge.
  double Y(double level) const {
    return a_.top() + a_.height() * (std::clamp(level, -10.0, 120.0) + 10.0) / 130.0;
  }

  void Grid(QPainter& p) const {
    p.setFont(Font(7));
    QPen grid(QColor(170, 170, 170));
    grid.setWidthF(2);
    for (int level = -10; level <= 120; level += 10) {
      p.setPen(level == 0 ? QPen(Qt::black, 4) : grid);
      p.drawLine(QPointF(a_.left(), Y(level)), QPointF(a_.right(), Y(level)));
      p.setPen(Qt::black);
      p.drawText(QRectF(a_.left() - 110, Y(level) - 30, 95, 60), Qt::AlignRight | Qt::AlignVCenter,
                 QString::number(level));
    }
    const struct {
      int hz;
      const char* label;
      bool octave;
    } lines[] = {{125, "125", true},  {250, "250", true},   {500, "500", true},  {750, "", false},
                 {1000, "1k", true},  {1500, "", false},    {2000, "2k", true},  {3000, "", false},
                 {4000, "4k", true},  {6000, "", false},    {8000, "8k", true}};
    for (const auto& l : lines) {
      QPen pen = grid;
      if (!l.octave) pen.setStyle(Qt::DashLine);
      p.setPen(pen);
      p.drawLine(QPointF(X(l.hz), a_.top()), QPointF(X(l.hz), a_.bottom()));
      p.setPen(Qt::black);
      if (*l.label)
        p.drawText(QRectF(X(l.hz) - 100, a_.top() - 60, 200, 50), Qt::AlignHCenter | Qt::AlignBottom,
                   QString::fromLatin1(l.label));
    }
    p.setPen(QPen(Qt::black, 4));
    p.setBrush(Qt::NoBrush);
    p.drawRect(a_);
    p.setFont(Font(7));
    p.drawText(QRectF(a_.left(), a_.top() - 120, a_.width(), 50), Qt::AlignHCenter, Q(labels_.FrequencyAxis));
    p.save();
    p.translate(a_.left() - 150, a_.center().y());
    p.rotate(-90);
    p.drawText(QRectF(-300, -40, 600, 50), Qt::AlignCenter, Q(labels_.LevelAxis));
    p.restore();
  }

  // One ear's symbols, joined by lines unless they are the earlier test's.
  void Ear(QPainter& p, const std::vector<ReportPoint>& points, int32_t ear, bool earlier) const {
    const QColor colour = earlier ? EarlierColour : ear == RightEar ? RightColour : LeftColour;
    QPen pen(colour);
    pen.setWidthF(5);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    std::optional<QPointF> previous;
    for (const ReportPoint& point : points) {
      const QPointF at(X(point.Hz), Y(point.NoResponse ? ReportCeiling : point.Level));
      if (!earlier && previous && !point.NoResponse) p.drawLine(*previous, at);
      previous = point.NoResponse ? std::optional<QPointF>() : std::optional<QPointF>(at);
      Symbol(p, at, ear);
      if (point.NoResponse) Arrow(p, at, ear);
      if (point.Inaccurate && !earlier) {
        p.setFont(Font(8, true));
        p.drawText(QRectF(at.x() + 25, at.y() - 80, 60, 60), Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("*"));
      }
    }
  }

 private:
  static void Symbol(QPainter& p, QPointF at, int32_t ear) {
    constexpr double s = 22;
    if (ear == RightEar) {
      p.drawEllipse(at, s, s);
    } else {
      p.drawLine(at + QPointF(-s, -s), at + QPointF(s, s));
      p.drawLine(at + QPointF(-s, s), at + QPointF(s, -s));
    }
  }

  // No response at the ceiling: an arrow down and outwards (right ear to the left).
  static void Arrow(QPainter& p, QPointF at, int32_t ear) {
    const double dx = ear == RightEar ? -1 : 1;
    const QPointF from = at + QPointF(dx * 20, 25), to = at + QPointF(dx * 55, 90);
    p.drawLine(from, to);
    p.drawLine(to, to + QPointF(0, -30));
    p.drawLine(to, to + QPointF(-dx * 28, -12));
  }

  QRectF a_;
  const ReportLabels& labels_;
};

double Table(QPainter& p, double y, const ReportContent& r) {
  const int columns = static_cast<int>(r.Table.size());
  if (columns == 0) return Text(p, y, r.Labels.NoThresholds, Font(9));
  const double labelWidth = 330, cell = std::min(130.0, (Width - labelWidth) / columns), rowHeight = 55;
  std::vector<std::pair<std::string, std::vector<std::string>>> rows;
  std::vector<std::string> hz, right, left, dRight, dLeft;
  for (const ReportTableRow& row : r.Table) {
    hz.push_back(std::to_string(row.Hz));
    right.push_back(row.Cells[RightEar]);
    left.push_back(row.Cells[LeftEar]);
    dRight.push_back(row.Changes[RightEar]);
    dLeft.push_back(row.Changes[LeftEar]);
  }
  rows.push_back({r.Labels.FrequencyAxis, hz});
  rows.push_back({r.Labels.RightRow, right});
  rows.push_back({r.Labels.LeftRow, left});
  if (r.HasComparison) {
    rows.push_back({r.Labels.RightChangeRow, dRight});
    rows.push_back({r.Labels.LeftChangeRow, dLeft});
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    p.setFont(Font(8, i == 0));
    p.setPen(i == 1 ? RightColour : i == 2 ? LeftColour : QColor(Qt::black));
    const double top = y + static_cast<double>(i) * rowHeight;
    p.drawText(QRectF(Margin, top, labelWidth, rowHeight), Qt::AlignLeft | Qt::AlignVCenter, Q(rows[i].first));
    for (int c = 0; c < columns; ++c)
      p.drawText(QRectF(Margin + labelWidth + c * cell, top, cell, rowHeight), Qt::AlignCenter,
                 Q(rows[i].second[static_cast<size_t>(c)]));
  }
  p.setPen(QPen(QColor(120, 120, 120), 2));
  for (size_t i = 0; i <= rows.size(); ++i) {
    const double line = y + static_cast<double>(i) * rowHeight;
    p.drawLine(QPointF(Margin, line), QPointF(Margin + labelWidth + columns * cell, line));
  }
  p.setPen(Qt::black);
  return y + static_cast<double>(rows.size()) * rowHeight + 30;
}

}  // namespace

void WriteReportPdf(const ReportContent& r, const std::string& fileName) {
  const std::string cannotWrite = "Die Datei \"" + fileName + "\" kann nicht geschrieben werden.";
  std::optional<AtomicFileWriter> file;
  if (FailureOf([&] { file.emplace(fileName); })) throw SonavelError(cannotWrite, MessageIcon::Error);

  {
    QPdfWriter pdf(Q(file->TemporaryPath()));
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    pdf.setResolution(Resolution);
    pdf.setTitle(Q(r.Title));
    pdf.setCreator(QStringLiteral("Sonavel"));
    QPainter p;
    if (!p.begin(&pdf)) throw SonavelError(cannotWrite, MessageIcon::Error);
    p.setRenderHint(QPainter::Antialiasing);
    double y = Margin;
    y = Text(p, y, r.Title, Font(16, true), 30);
    for (const auto& [label, value] : r.Person) {
      p.setFont(Font(9, true));
      p.drawText(QRectF(Margin, y, 400, 50), Qt::AlignLeft | Qt::AlignVCenter, Q(label + ":"));
      p.setFont(Font(9));
      p.drawText(QRectF(Margin + 400, y, Width - 400, 50), Qt::AlignLeft | Qt::AlignVCenter, Q(value));
      y += 50;
    }
    y = Text(p, y + 10, r.TestLine, Font(9, true), 10);
    for (const std::string& line : r.CalibrationLines) y = Text(p, y, line, Font(8), 4);

    const Chart chart(QRectF(Margin + 200, y + 150, Width - 260, 950), r.Labels);
    chart.Grid(p);
    for (int32_t e : {LeftEar, RightEar}) chart.Ear(p, r.EarlierPoints[e], e, true);
    for (int32_t e : {LeftEar, RightEar}) chart.Ear(p, r.Points[e], e, false);
    p.setPen(Qt::black);
    y = Text(p, y + 150 + 950 + 30, r.Legend, Font(7), 30);

    y = Table(p, y, r);
    for (const std::string& line : r.GradeLines) y = Text(p, y, line, Font(9, true), 6);
    y += 14;
    for (const std::string& line : r.SystemLines) y = Text(p, y, line, Font(9), 6);
    if (!r.ComparisonLines.empty()) {
      y += 14;
      for (const std::string& line : r.ComparisonLines) y = Text(p, y, line, Font(8), 4);
    }

    // The signature near the foot of the page, below whatever the texts took.
    const double signature = std::max(y + 120, 2970.0 - Margin - 220);
    p.setPen(QPen(Qt::black, 3));
    p.drawLine(QPointF(Margin, signature), QPointF(Margin + 1000, signature));
    Text(p, signature + 10, r.SignatureLine, Font(8), 0);
    p.setPen(QColor(100, 100, 100));
    Text(p, 2970.0 - Margin - 40, r.Footer, Font(6), 0);
    if (!p.end()) throw SonavelError(cannotWrite, MessageIcon::Error);
  }
  if (FailureOf([&] { file->Commit(); })) throw SonavelError(cannotWrite, MessageIcon::Error);
}

}  // namespace sonavel
