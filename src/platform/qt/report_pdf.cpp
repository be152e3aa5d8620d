#include "platform/qt/report_pdf.h"

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTextLayout>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

#include "core/error.h"
#include "files/atomic_file.h"
#include "model/frequencies.h"
#include "platform/qt/qt_text.h"

namespace sonavel {

namespace {

// The page is drawn in tenths of a millimetre.
constexpr int Resolution = 254;
constexpr double PageWidth = 2100, PageHeight = 2970, Margin = 150, Width = PageWidth - 2 * Margin;
// The footer's line at the foot of the page; the signature's line below the texts, near the foot
// unless the texts reach further down, and always above the footer.
constexpr double FooterTop = PageHeight - Margin - 40;
constexpr double SignaturePreferred = PageHeight - Margin - 220;
constexpr double SignatureGap = 100;
// The person's labels take this width; their values the rest of the line.
constexpr double PersonLabelWidth = 400;

const QColor RightColour(200, 0, 0), LeftColour(0, 60, 200), EarlierColour(150, 150, 150);

QFont BaseFont(double points, bool bold = false) {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPointSizeF(points);
  f.setBold(bold);
  // Without ligatures: "ff" of "Seitendifferenz" stays two letters for whoever copies or searches
  // the page's text.
  f.setStyleStrategy(QFont::PreferNoShaping);
  return f;
}

// The lines of `text` wrapped to `width`: at most `maxLines`, the last one cut with an ellipsis
// when the text goes on beyond it.
QStringList WrappedLines(const QString& text, const QFont& font, QPaintDevice* device, double width,
                         int maxLines) {
  QString flat = text;
  flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
  QStringList lines;
  if (flat.isEmpty()) return lines;
  QTextLayout layout(flat, font, device);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    if (static_cast<int>(lines.size()) == maxLines - 1) {
      const QString rest = flat.mid(line.textStart()).trimmed();
      lines << QFontMetricsF(font, device).elidedText(rest, Qt::ElideRight, width);
      break;
    }
    QString part = flat.mid(line.textStart(), line.textLength());
    while (part.endsWith(QLatin1Char(' '))) part.chop(1);
    lines << part;
  }
  layout.endLayout();
  return lines;
}

// How large the page's variable parts are drawn: the chart's height and the size of the texts.
// The page takes the first of the steps whose content leaves room for the signature.
struct Scale {
  double chartHeight;
  double text;
};

// The content above the signature, drawn or only measured.
class Page {
 public:
  Page(QPainter& p, Scale scale, bool draw) : p_(p), scale_(scale), draw_(draw) {}

  QFont Font(double points, bool bold = false) const { return BaseFont(points * scale_.text, bold); }
  double Size(double length) const { return length * scale_.text; }

  // Writes `text` from (x, y) in lines of at most `width`, no more than `maxLines` of them;
  // returns the y below them and the gap.
  double Text(double x, double y, double width, const std::string& text, const QFont& font, int maxLines,
              double gap) const {
    const QFontMetricsF metrics(font, p_.device());
    const QStringList lines = WrappedLines(Q(text), font, p_.device(), width, maxLines);
    if (draw_) p_.setFont(font);
    for (const QString& line : lines) {
      if (draw_) p_.drawText(QPointF(x, y + metrics.ascent()), line);
      y += metrics.lineSpacing();
    }
    return y + Size(gap);
  }
  double Text(double y, const std::string& text, const QFont& font, int maxLines, double gap) const {
    return Text(Margin, y, Width, text, font, maxLines, gap);
  }

  // The person's data, a value in two lines at most and the last one (the comment) in three.
  double Person(double y, const std::vector<std::pair<std::string, std::string>>& person) const {
    for (size_t i = 0; i < person.size(); ++i) {
      const auto& [label, value] = person[i];
      const double labelEnd = Text(Margin, y, PersonLabelWidth - Size(20), label + ":", Font(9, true), 1, 0);
      const int lines = i + 1 == person.size() ? 3 : 2;
      const double valueEnd =
          Text(Margin + PersonLabelWidth, y, Width - PersonLabelWidth, value, Font(9), lines, 0);
      y = std::max({labelEnd, valueEnd, y + Size(50)});
    }
    return y;
  }

  double Chart(double y, const ReportContent& r) const;
  double Table(double y, const ReportContent& r) const;

 private:
  QPainter& p_;
  Scale scale_;
  bool draw_;
};

// The audiogram: frequency on an octave scale from 125 to 8000 Hz, -10 to 120 dB HL downwards.
class AudiogramChart {
 public:
  AudiogramChart(QRectF area, const ReportLabels& labels, const Page& page)
      : a_(area), labels_(labels), page_(page) {}

  double X(int32_t hz) const { return a_.left() + a_.width() * std::log2(hz / 125.0) / 6.0; }
  // A level from a file can be anything: the symbol stays on the chart's edge.
  double Y(double level) const {
    return a_.top() + a_.height() * (std::clamp(level, -10.0, 120.0) + 10.0) / 130.0;
  }

  void Grid(QPainter& p) const {
    p.setFont(page_.Font(7));
    QPen grid(QColor(170, 170, 170));
    grid.setWidthF(2);
    for (int level = -10; level <= 120; level += 10) {
      p.setPen(level == 0 ? QPen(Qt::black, 4) : grid);
      p.drawLine(QPointF(a_.left(), Y(level)), QPointF(a_.right(), Y(level)));
      p.setPen(Qt::black);
      p.drawText(QRectF(a_.left() - 110, Y(level) - 30, 95, 60), Qt::AlignRight | Qt::AlignVCenter,
                 QString::number(level));
    }
    // The test frequencies: the octaves from 125 Hz solid and labelled, the ones between dashed.
    for (const TestFrequency& f : TestFrequencies) {
      const double octaves = std::log2(f.Hz / 125.0);
      const bool octave = std::abs(octaves - std::round(octaves)) < 1e-9;
      QPen pen = grid;
      if (!octave) pen.setStyle(Qt::DashLine);
      p.setPen(pen);
      p.drawLine(QPointF(X(f.Hz), a_.top()), QPointF(X(f.Hz), a_.bottom()));
      p.setPen(Qt::black);
      if (octave)
        // Above the symbols of a threshold at -10 dB HL, which reach over the chart's top.
        p.drawText(QRectF(X(f.Hz) - 100, a_.top() - 80, 200, 50), Qt::AlignHCenter | Qt::AlignBottom,
                   f.Hz < 1000 ? QString::number(f.Hz) : QString::number(f.Hz / 1000) + QLatin1Char('k'));
    }
    p.setPen(QPen(Qt::black, 4));
    p.setBrush(Qt::NoBrush);
    p.drawRect(a_);
    p.setFont(page_.Font(7));
    p.drawText(QRectF(a_.left(), a_.top() - 120, a_.width(), 50), Qt::AlignHCenter, Q(labels_.FrequencyAxis));
    p.save();
    p.translate(a_.left() - 150, a_.center().y());
    p.rotate(-90);
    p.drawText(QRectF(-a_.height() / 2, -40, a_.height(), 50), Qt::AlignCenter, Q(labels_.LevelAxis));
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
      const QPointF at(X(point.Hz), Y(point.Level));
      // A value that may be the other ear's (cross-hearing) stands apart: open, dashed, unjoined.
      const bool open = point.CrossHearing && !earlier;
      if (!earlier && previous && !point.NoResponse && !open) p.drawLine(*previous, at);
      previous = point.NoResponse || open ? std::optional<QPointF>() : std::optional<QPointF>(at);
      if (open) {
        QPen dashed = pen;
        dashed.setStyle(Qt::DashLine);
        p.setPen(dashed);
        OpenSymbol(p, at, ear);
        p.setPen(pen);
      } else {
        Symbol(p, at, ear);
      }
      if (point.NoResponse) Arrow(p, at, ear);
      if (point.Inaccurate && !earlier) {
        p.setFont(page_.Font(8, true));
        p.drawText(QRectF(at.x() + 25, at.y() - 80, 60, 60), Qt::AlignLeft | Qt::AlignBottom,
                   QStringLiteral("*"));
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

  // The ear's symbol in a dashed circle: the value is not the ear's own for certain.
  static void OpenSymbol(QPainter& p, QPointF at, int32_t ear) {
    constexpr double s = 14, ring = 34;
    if (ear == RightEar) {
      p.drawEllipse(at, s, s);
    } else {
      p.drawLine(at + QPointF(-s, -s), at + QPointF(s, s));
      p.drawLine(at + QPointF(-s, s), at + QPointF(s, -s));
    }
    p.drawEllipse(at, ring, ring);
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
  const Page& page_;
};

// The chart's labels stand above it and to its left, within the margins.
double Page::Chart(double y, const ReportContent& r) const {
  const double top = y + 150;
  if (draw_) {
    const AudiogramChart chart(QRectF(Margin + 200, top, Width - 260, scale_.chartHeight), r.Labels, *this);
    chart.Grid(p_);
    for (int32_t e : {LeftEar, RightEar}) chart.Ear(p_, r.EarlierPoints[e], e, true);
    for (int32_t e : {LeftEar, RightEar}) chart.Ear(p_, r.Points[e], e, false);
    p_.setPen(Qt::black);
  }
  return top + scale_.chartHeight + 30;
}

double Page::Table(double y, const ReportContent& r) const {
  const int columns = static_cast<int>(r.Table.size());
  if (columns == 0) return Text(y, r.Labels.NoThresholds, Font(9), 1, 12);
  const double labelWidth = 330, cell = std::min(130.0, (Width - labelWidth) / columns), rowHeight = Size(55);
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
  const double end = y + static_cast<double>(rows.size()) * rowHeight + Size(30);
  if (!draw_) return end;
  for (size_t i = 0; i < rows.size(); ++i) {
    const QFont font = Font(8, i == 0);
    const QFontMetricsF metrics(font, p_.device());
    p_.setFont(font);
    p_.setPen(i == 1 ? RightColour : i == 2 ? LeftColour : QColor(Qt::black));
    const double top = y + static_cast<double>(i) * rowHeight;
    p_.drawText(QRectF(Margin, top, labelWidth, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                metrics.elidedText(Q(rows[i].first), Qt::ElideRight, labelWidth - 10));
    for (int c = 0; c < columns; ++c)
      p_.drawText(QRectF(Margin + labelWidth + c * cell, top, cell, rowHeight), Qt::AlignCenter,
                  metrics.elidedText(Q(rows[i].second[static_cast<size_t>(c)]), Qt::ElideRight, cell));
  }
  p_.setPen(QPen(QColor(120, 120, 120), 2));
  for (size_t i = 0; i <= rows.size(); ++i) {
    const double line = y + static_cast<double>(i) * rowHeight;
    p_.drawLine(QPointF(Margin, line), QPointF(Margin + labelWidth + columns * cell, line));
  }
  p_.setPen(Qt::black);
  return end;
}

// Everything above the signature; returns the y below it.
double Content(QPainter& p, const ReportContent& r, Scale scale, bool draw) {
  const Page page(p, scale, draw);
  double y = Margin;
  y = page.Text(y, r.Title, page.Font(16, true), 2, 30);
  y = page.Person(y, r.Person);
  y = page.Text(y + page.Size(10), r.TestLine, page.Font(9, true), 1, 10);
  for (const std::string& line : r.CalibrationLines) y = page.Text(y, line, page.Font(8), 2, 4);
  y = page.Chart(y, r);
  y = page.Text(y, r.Legend, page.Font(7), 2, 30);
  y = page.Table(y, r);
  for (const std::string& line : r.GradeLines) y = page.Text(y, line, page.Font(9, true), 2, 6);
  for (const std::string& line : r.ReliabilityLines) y = page.Text(y, line, page.Font(9, true), 3, 6);
  y += page.Size(14);
  for (const std::string& line : r.SystemLines) y = page.Text(y, line, page.Font(9), 5, 6);
  if (!r.ComparisonLines.empty()) {
    y += page.Size(14);
    for (const std::string& line : r.ComparisonLines) y = page.Text(y, line, page.Font(8), 6, 4);
  }
  return y;
}

}  // namespace

std::string CannotWriteFileText(const std::string& fileName, const std::string& reason) {
  return "Die Datei \"" + fileName + "\" kann nicht geschrieben werden.\n" + reason;
}

bool CompletePdf(std::string_view bytes) {
  // Qt's writer ends a file with its cross-reference table, "startxref", the table's offset and
  // the end mark; a byte lost anywhere before the table moves the table away from that offset.
  constexpr std::string_view End = "%%EOF";
  while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r' || bytes.back() == ' '))
    bytes.remove_suffix(1);
  if (bytes.substr(0, 5) != "%PDF-" || bytes.size() < End.size() ||
      bytes.substr(bytes.size() - End.size()) != End)
    return false;
  const size_t start = bytes.rfind("startxref");
  if (start == std::string_view::npos) return false;
  size_t at = start + 9;
  while (at < bytes.size() && (bytes[at] == '\n' || bytes[at] == '\r' || bytes[at] == ' ')) ++at;
  unsigned long long offset = 0;
  const auto [end, ec] = std::from_chars(bytes.data() + at, bytes.data() + bytes.size(), offset);
  if (ec != std::errc() || end == bytes.data() + at || offset >= start) return false;
  return bytes.substr(static_cast<size_t>(offset), 4) == "xref";
}

void WritePdfFile(const std::string& fileName, std::string_view pdf) {
  if (!CompletePdf(pdf)) {
    const std::string reason = "Die PDF-Ausgabe ist unvollständig.";
    throw FileError(CannotWriteFileText(fileName, reason), reason);
  }
  try {
    WriteWholeFile(fileName, pdf);
  } catch (const FileError& e) {
    throw FileError(CannotWriteFileText(fileName, e.Reason()), e.Reason());
  }
}

void WriteReportPdf(const ReportContent& r, const std::string& fileName) {
  // The page is made in memory; only a complete page goes to the file, through a writer that
  // checks its every write, so that a full disk is said and leaves an earlier file as it was.
  QByteArray bytes;
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    pdf.setResolution(Resolution);
    pdf.setTitle(Q(r.Title));
    pdf.setCreator(QStringLiteral("Sonavel"));
    QPainter p;
    if (!p.begin(&pdf)) {
      const std::string reason = "Die PDF-Ausgabe lässt sich nicht beginnen.";
      throw FileError(CannotWriteFileText(fileName, reason), reason);
    }
    p.setRenderHint(QPainter::Antialiasing);

    const QFont signatureFont = BaseFont(8), footerFont = BaseFont(6);
    const double signatureLast = FooterTop - 20 - 10 - QFontMetricsF(signatureFont, p.device()).lineSpacing();
    // The chart gives way first, then the texts grow smaller; the last step is taken whatever it
    // needs, and what would not fit is left out rather than drawn over the signature.
    static constexpr Scale steps[] = {{950, 1.0},  {850, 1.0}, {750, 1.0},  {650, 1.0},
                                      {600, 0.95}, {600, 0.9}, {600, 0.85}, {600, 0.8},
                                      {600, 0.75}, {600, 0.7}, {550, 0.65}, {500, 0.6}};
    Scale scale{};
    double end = 0;
    for (const Scale& step : steps) {
      scale = step;
      end = Content(p, r, step, false);
      if (end + SignatureGap <= signatureLast) break;
    }
    const double signature = std::min(std::max(end + SignatureGap, SignaturePreferred), signatureLast);
    p.save();
    p.setClipRect(QRectF(0, 0, PageWidth, signature - SignatureGap / 2));
    Content(p, r, scale, true);
    p.restore();

    const Page fixed(p, {0, 1.0}, true);
    p.setPen(QPen(Qt::black, 3));
    p.drawLine(QPointF(Margin, signature), QPointF(Margin + 1000, signature));
    fixed.Text(signature + 10, r.SignatureLine, signatureFont, 1, 0);
    p.setPen(QColor(100, 100, 100));
    fixed.Text(FooterTop, r.Footer, footerFont, 1, 0);
    p.end();
  }
  WritePdfFile(fileName, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

}  // namespace sonavel
