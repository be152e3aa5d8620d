#include "results/hearing_grade.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "model/frequencies.h"

namespace sonavel {

static_assert(TestFrequencies[Pta4RecordSlots[0]].Hz == 500 && TestFrequencies[Pta4RecordSlots[1]].Hz == 1000 &&
              TestFrequencies[Pta4RecordSlots[2]].Hz == 2000 && TestFrequencies[Pta4RecordSlots[3]].Hz == 4000);
static_assert(TestFrequencies[ShiftRecordSlots[0]].Hz == 2000 && TestFrequencies[ShiftRecordSlots[1]].Hz == 3000 &&
              TestFrequencies[ShiftRecordSlots[2]].Hz == 4000);

namespace {

// A number as the user writes it, with at most `decimals` places and no trailing zeros.
std::string Number(double value, int decimals, char decimalSeparator) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  std::string text = buf;
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  if (text == "-0") text = "0";
  std::replace(text.begin(), text.end(), '.', decimalSeparator);
  return text;
}

std::string SignedNumber(double change, char decimalSeparator) {
  const std::string text = Number(change, 1, decimalSeparator);
  return (change > 0 && text != "0" ? "+" : "") + text;
}

const char* EarName(int32_t ear) { return ear == LeftEar ? "links" : "rechts"; }

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

}  // namespace

std::optional<double> Pta4(const PatientFile& a, int32_t ear) {
  int64_t sum = 0;
  for (int32_t slot : Pta4RecordSlots) {
    if (!a.HasResult(ear, slot)) return std::nullopt;
    sum += a.Threshold[ear][slot];
  }
  return static_cast<double>(sum) / static_cast<double>(Pta4RecordSlots.size());
}

namespace {

// The WHO grades in order, each with the PTA4 it starts below (the last has none), its name in
// the results and its key in the archive and the CLI.
struct WhoGradeRow {
  WhoGrade Grade;
  double Below;
  const char* Name;
  const char* Key;
};
constexpr WhoGradeRow WhoGrades[] = {
    {WhoGrade::NoLoss, 20, "keine Hörminderung", "no hearing loss"},
    {WhoGrade::Mild, 35, "leichtgradig", "mild"},
    {WhoGrade::Moderate, 50, "mittelgradig", "moderate"},
    {WhoGrade::ModeratelySevere, 65, "mittel- bis hochgradig", "moderately severe"},
    {WhoGrade::Severe, 80, "hochgradig", "severe"},
    {WhoGrade::Profound, 95, "an Taubheit grenzend", "profound"},
    {WhoGrade::Complete, 0, "vollständiger Hörverlust", "complete"},
};

constexpr bool WhoGradesInOrder() {
  for (size_t i = 0; i < std::size(WhoGrades); ++i)
    if (static_cast<size_t>(WhoGrades[i].Grade) != i) return false;
  return true;
}
static_assert(WhoGradesInOrder(), "row i is grade i");

const WhoGradeRow& RowOf(WhoGrade grade) { return WhoGrades[static_cast<size_t>(grade)]; }

}  // namespace

WhoGrade WhoGradeOf(double pta) {
  for (size_t i = 0; i + 1 < std::size(WhoGrades); ++i)
    if (pta < WhoGrades[i].Below) return WhoGrades[i].Grade;
  return WhoGrade::Complete;
}

std::string WhoGradeName(WhoGrade grade) { return RowOf(grade).Name; }

std::string WhoGradeKey(WhoGrade grade) { return RowOf(grade).Key; }

std::optional<WhoGrade> WhoGradeOfKey(const std::string& key) {
  for (const WhoGradeRow& row : WhoGrades)
    if (key == row.Key) return row.Grade;
  return std::nullopt;
}

HearingGrade GradeOf(const PatientFile& a) {
  HearingGrade g;
  for (int32_t e = 0; e < EarCount; ++e) g.Pta[e] = Pta4(a, e);
  if (!g.Pta[LeftEar] || !g.Pta[RightEar]) return g;
  g.BetterEar = *g.Pta[RightEar] < *g.Pta[LeftEar] ? RightEar : LeftEar;
  const double better = *g.Pta[*g.BetterEar];
  const double worse = *g.Pta[1 - *g.BetterEar];
  g.Grade = WhoGradeOf(better);
  g.Asymmetric = worse - better >= AsymmetryDifference && better < 20;
  return g;
}

std::vector<std::string> GradeLines(const HearingGrade& g, char decimalSeparator) {
  std::vector<std::string> lines;
  std::string averages = "PTA4 (0,5/1/2/4 kHz):";
  for (int32_t e : {RightEar, LeftEar}) {
    averages += e == RightEar ? " rechts " : ", links ";
    averages += g.Pta[e] ? Number(*g.Pta[e], 2, decimalSeparator) + " dB HL" : "nicht bestimmbar";
  }
  lines.push_back(averages);
  if (g.Grade)
    lines.push_back("WHO-Grad (besseres Ohr, " + std::string(EarName(*g.BetterEar)) + "): " + WhoGradeName(*g.Grade));
  else if (!g.Pta[RightEar] && !g.Pta[LeftEar])
    lines.push_back("WHO-Grad: nicht bestimmbar (PTA4 beider Ohren fehlt)");
  else
    // The ear without an average could be the better one.
    lines.push_back(g.Pta[RightEar] ? "WHO-Grad: nicht bestimmbar (PTA4 links fehlt)"
                                    : "WHO-Grad: nicht bestimmbar (PTA4 rechts fehlt)");
  if (g.Asymmetric) lines.push_back("Seitendifferenz ab 15 dB: einseitige oder asymmetrische Hörminderung");
  return lines;
}

AudiogramComparison Compare(const PatientFile& current, const PatientFile& earlier) {
  AudiogramComparison c;
  for (int32_t e = 0; e < EarCount; ++e) {
    for (int32_t r = 0; r < MeasuredSlotCount; ++r) {
      if (!current.HasResult(e, r) || !earlier.HasResult(e, r)) continue;
      const int64_t change = int64_t{current.Threshold[e][r]} - earlier.Threshold[e][r];
      c.Change[e][r] = static_cast<int32_t>(std::clamp<int64_t>(change, INT32_MIN, INT32_MAX));
      if (std::llabs(change) >= MarkedChange) c.Marked.emplace_back(e, r);
    }
    int64_t sum = 0;
    bool complete = true;
    for (int32_t r : ShiftRecordSlots) {
      if (!c.Change[e][r]) {
        complete = false;
        break;
      }
      sum += *c.Change[e][r];
    }
    if (!complete) continue;
    c.ShiftAverage[e] = static_cast<double>(sum) / static_cast<double>(ShiftRecordSlots.size());
    c.StandardThresholdShift[e] = *c.ShiftAverage[e] >= StandardShift;
  }
  return c;
}

std::string ChangeText(int64_t change) { return (change > 0 ? "+" : "") + std::to_string(change); }

std::vector<std::string> ComparisonLines(const AudiogramComparison& c, const PatientFile& earlier,
                                         const FrequencyTableType& table, char decimalSeparator) {
  std::vector<std::string> lines;
  lines.push_back("Vergleich mit dem Test vom " + earlier.TestDateStamp + " " + earlier.TestTimeStamp +
                  " (Änderung in dB, + = schlechter):");
  for (int32_t e : {RightEar, LeftEar}) {
    std::string line = e == RightEar ? "Rechts:" : "Links:";
    bool any = false;
    for (int32_t r = 0; r < MeasuredSlotCount; ++r) {
      if (!c.Change[e][r]) continue;
      line += (any ? ", " : " ") + std::to_string(RecordSlotFrequency(table, r)) + " Hz " +
              ChangeText(*c.Change[e][r]);
      any = true;
    }
    if (!any) line += " keine Frequenz in beiden Tests gemessen";
    lines.push_back(line);
  }
  std::string shift = "Standard-Schwellenverschiebung (Mittel 2/3/4 kHz ab +10 dB):";
  for (int32_t e : {RightEar, LeftEar}) {
    shift += e == RightEar ? " rechts " : ", links ";
    if (!c.ShiftAverage[e])
      shift += "nicht bestimmbar";
    else
      shift += std::string(c.StandardThresholdShift[e] ? "ja" : "nein") + " (" +
               SignedNumber(*c.ShiftAverage[e], decimalSeparator) + " dB)";
  }
  lines.push_back(shift);
  if (c.Marked.empty()) {
    lines.push_back("Keine Frequenz änderte sich um 15 dB oder mehr.");
  } else {
    std::string marked = "Änderung um 15 dB oder mehr:";
    for (size_t i = 0; i < c.Marked.size(); ++i) {
      const auto [e, r] = c.Marked[i];
      marked += (i > 0 ? "; " : " ") + std::to_string(RecordSlotFrequency(table, r)) + " Hz (" +
                (e == LeftEar ? "L" : "R") + ") " + ChangeText(*c.Change[e][r]);
    }
    lines.push_back(marked);
  }
  return lines;
}

bool OtherPerson(const std::string& firstName, const std::string& lastName, const std::string& otherFirstName,
                 const std::string& otherLastName) {
  return Trimmed(firstName) != Trimmed(otherFirstName) || Trimmed(lastName) != Trimmed(otherLastName);
}

}  // namespace sonavel
