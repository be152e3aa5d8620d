#include "results/report.h"

#include "results/reliability.h"
#include "results/analysis.h"
#include "results/hearing_grade.h"
#include "results/results_summary.h"

namespace sonavel {

namespace {

std::vector<ReportPoint> PointsOf(const PatientFile& a, int32_t ear, const FrequencyTableType& table,
                                  int32_t minReversals) {
  std::vector<ReportPoint> points;
  for (int32_t r = 0; r < MeasuredSlotCount; ++r) {
    ReportPoint p;
    p.Hz = RecordSlotFrequency(table, r);
    if (a.HasResult(ear, r)) {
      p.Level = a.Threshold[ear][r];
      p.Inaccurate = InaccurateResult(a, ear, r, minReversals);
    } else if (NoResponseAtCeiling(a, ear, r)) {
      p.Level = ReportCeiling;
      p.NoResponse = true;
    } else {
      continue;
    }
    points.push_back(p);
  }
  return points;
}

std::string CalibrationDate(const CalibrationHeader& header) {
  return header.CalibrationDate + " " + header.CalibrationTime;
}

std::string CalibrationDevices(const CalibrationHeader& header) {
  return "Soundkarte: " + header.Soundcard + "; Kopfhörer: " + header.Headphones +
         "; kalibriert von: " + header.Person;
}

// What is known of the calibration the audiogram was measured with: the one loaded now when a
// New Test of this program measured it with that one; otherwise that it is not known, and which
// one is loaded now.
std::vector<std::string> CalibrationLines(const AppState& state, const CalibrationHeader& header) {
  // A test from the archive names the calibration the archive kept with it.
  if (state.MeasuredWith == MeasuredCalibration::Kept && state.KeptCalibration)
    return {"Gemessen mit der Kalibrierung nach Gehör vom " + CalibrationDate(*state.KeptCalibration),
            CalibrationDevices(*state.KeptCalibration)};
  if (state.CalibrationLoaded && state.MeasuredWith == MeasuredCalibration::Loaded)
    return {"Gemessen mit der Kalibrierung nach Gehör vom " + CalibrationDate(header),
            CalibrationDevices(header)};
  std::vector<std::string> lines;
  lines.push_back(state.MeasuredWith == MeasuredCalibration::Earlier
                      ? "Gemessen ganz oder teilweise mit einer früher geladenen Kalibrierung."
                      : "Die Audiogrammdatei hält nicht fest, mit welcher Kalibrierung gemessen wurde.");
  if (state.CalibrationLoaded) {
    lines.push_back("Jetzt geladen: Kalibrierung nach Gehör vom " + CalibrationDate(header));
    lines.push_back(CalibrationDevices(header));
  }
  return lines;
}

}  // namespace

bool NoResponseAtCeiling(const PatientFile& a, int32_t ear, int32_t slot) {
  const ReverseRow& row = a.Reverse[ear][slot];
  return !a.HasResult(ear, slot) && (row[0] == 0 || row[0] == 1) && row[1] > ReportCeiling;
}

ReportContent BuildReport(const AppState& state, const CalibrationHeader& header, const RegionalFormat& regional,
                          const LocalDateTime& now) {
  const PatientFile& a = state.CurrentAudiogram;
  const PersonalData& person = state.Personal;
  const int32_t minReversals = MinReversalsOf(state.Settings);
  ReportContent r;
  r.Title = "Tonaudiogramm – Befundbericht";
  const std::string name = person.LastName.empty() || person.FirstName.empty()
                               ? person.LastName + person.FirstName
                               : person.LastName + ", " + person.FirstName;
  r.Person = {{"Name", name},
              {"Geburtsdatum", FormatShortDate(regional, person.DateOfBirth)},
              {"Referenznummer", person.ReferenceNumber},
              {"Einrichtung", person.Organisation},
              {"Bemerkung", person.Comment}};
  r.TestLine = state.ResultsPresent && !a.TestDateStamp.empty()
                   ? "Test vom " + a.TestDateStamp + " um " + a.TestTimeStamp
                   : "Kein Testergebnis";

  r.CalibrationLines = CalibrationLines(state, header);

  for (int32_t e = 0; e < EarCount; ++e) r.Points[e] = PointsOf(a, e, state.FrequencyTable, minReversals);
  const std::vector<CrossHearingMark> marks = CrossHearingMarks(a);
  for (const CrossHearingMark& m : marks)
    for (ReportPoint& p : r.Points[m.Ear])
      if (p.Hz == m.Frequency && !p.NoResponse) p.CrossHearing = true;
  std::optional<AudiogramComparison> comparison;
  if (state.Comparison) {
    r.HasComparison = true;
    comparison = Compare(a, state.Comparison->Audiogram);
    for (int32_t e = 0; e < EarCount; ++e)
      r.EarlierPoints[e] = PointsOf(state.Comparison->Audiogram, e, state.FrequencyTable, minReversals);
  }

  for (int32_t slot = 0; slot < MeasuredSlotCount; ++slot) {
    ReportTableRow row;
    row.Hz = RecordSlotFrequency(state.FrequencyTable, slot);
    bool any = false;
    for (int32_t e = 0; e < EarCount; ++e) {
      if (!a.HasResult(e, slot)) {
        const bool noResponse = NoResponseAtCeiling(a, e, slot);
        row.Cells[e] = noResponse ? ">" + std::to_string(ReportCeiling) : "–";
        any = any || noResponse;
        continue;
      }
      any = true;
      row.Cells[e] = std::to_string(a.Threshold[e][slot]) + (InaccurateResult(a, e, slot, minReversals) ? "*" : "");
      if (comparison && comparison->Change[e][slot])
        row.Changes[e] = ChangeText(*comparison->Change[e][slot]);
    }
    if (any) r.Table.push_back(row);
  }

  r.GradeLines = GradeLines(GradeOf(a), regional.DecimalSeparator);
  std::optional<Reliability> reliability;
  if (state.LastRun) reliability = AssessReliability(*state.LastRun, a, minReversals);
  r.ReliabilityLines.push_back(ReliabilityLine(reliability ? &*reliability : nullptr));
  if (!marks.empty()) r.ReliabilityLines.push_back(CrossHearingLine(marks));
  r.SystemLines.push_back(CategoryText(Category(a, person.DateOfBirth, regional, now)));
  r.SystemLines.push_back(RetestText(a, state.FrequencyTable, minReversals));
  if (const std::string deviation = DeviationText(a); !deviation.empty()) r.SystemLines.push_back(deviation);
  if (comparison)
    r.ComparisonLines =
        ComparisonLines(*comparison, state.Comparison->Audiogram, state.FrequencyTable, regional.DecimalSeparator);
  r.Legend = "O rechtes Ohr (rot), X linkes Ohr (blau); ↓ keine Antwort bis 70 dB HL; * ungenaues Ergebnis" +
             std::string(marks.empty() ? "" : "; offen (gestrichelt): Überhören möglich") +
             std::string(r.HasComparison ? "; grau: früherer Test" : "");
  r.SignatureLine = "Datum, Unterschrift der Untersucherin / des Untersuchers";
  r.Footer = "Erstellt mit Sonavel am " + FormatShortDate(regional, now.Day) + " um " +
             FormatLongTime(regional, now.Hour, now.Minute, now.Second);
  return r;
}

}  // namespace sonavel
