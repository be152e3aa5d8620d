#include "results/report.h"

#include "results/analysis.h"
#include "results/hearing_grade.h"
#include "results/results_summary.h"

namespace sonavel {

namespace {

std::vector<ReportPoint> PointsOf(const PatientFile& a, int32_t ear, const FrequencyTableType& table,
                                  int32_t minReversals) {
  std::vector<ReportPoint> points;
  for (int32_t r = 0; r < MeasuredSlotCount; ++r) {
    if (!a.HasResult(ear, r)) continue;
    ReportPoint p;
    p.Hz = RecordSlotFrequency(table, r);
    p.Level = a.Threshold[ear][r];
    p.NoResponse = p.Level >= ReportCeiling;
    p.Inaccurate = InaccurateResult(a, ear, r, minReversals);
    points.push_back(p);
  }
  return points;
}

}  // namespace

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

  if (state.CalibrationLoaded) {
    r.CalibrationLines.push_back("Kalibrierung nach Gehör vom " + header.CalibrationDate + " " +
                                 header.CalibrationTime + ", Datei " + state.Settings.CalFilename);
    r.CalibrationLines.push_back("Soundkarte: " + header.Soundcard + "; Kopfhörer: " + header.Headphones +
                                 "; kalibriert von: " + header.Person);
  } else {
    r.CalibrationLines.push_back(
        "Keine Kalibrierung geladen: die Pegel beruhen auf der Annahme, dass Vollaussteuerung 70 dB HL "
        "ergibt.");
  }

  for (int32_t e = 0; e < EarCount; ++e) r.Points[e] = PointsOf(a, e, state.FrequencyTable, minReversals);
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
        row.Cells[e] = "–";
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
  r.SystemLines.push_back(CategoryText(Category(a, person.DateOfBirth, regional, now)));
  r.SystemLines.push_back(RetestText(a, state.FrequencyTable, minReversals));
  if (const std::string deviation = DeviationText(a); !deviation.empty()) r.SystemLines.push_back(deviation);
  if (comparison)
    r.ComparisonLines =
        ComparisonLines(*comparison, state.Comparison->Audiogram, state.FrequencyTable, regional.DecimalSeparator);
  r.Legend = "O rechtes Ohr (rot), X linkes Ohr (blau); ↓ keine Antwort bis 70 dB HL; * ungenaues Ergebnis" +
             std::string(r.HasComparison ? "; grau: früherer Test" : "");
  r.SignatureLine = "Datum, Unterschrift der Untersucherin / des Untersuchers";
  r.Footer = "Erstellt mit Sonavel am " + FormatShortDate(regional, now.Day) + " um " +
             FormatLongTime(regional, now.Hour, now.Minute, now.Second);
  return r;
}

}  // namespace sonavel
