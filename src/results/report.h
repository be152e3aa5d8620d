// The clinical report of an audiogram: one page with the person, the test, the calibration in
// use, the audiogram in the conventions audiologists read, the threshold table, the averages and
// grade, the system's category and checks, a comparison when there is one, and a line for the
// examiner's signature. Built here as texts and points; the PDF writer only draws them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "calibration/calibration_file.h"
#include "core/date_time.h"
#include "core/regional.h"
#include "model/state.h"

namespace sonavel {

// One symbol of the report's audiogram.
struct ReportPoint {
  int32_t Hz = 0;
  int32_t Level = 0;        // dB HL
  bool NoResponse = false;  // at or above the ceiling: drawn at the ceiling with a down-arrow
  bool Inaccurate = false;
};

struct ReportTableRow {
  int32_t Hz = 0;
  std::array<std::string, EarCount> Cells;  // "15", "15*" (inaccurate), "–" (no result)
  std::array<std::string, EarCount> Changes;  // with a comparison: "+5", else empty
};

// The fixed words of the page's chart and table.
struct ReportLabels {
  std::string FrequencyAxis = "Frequenz (Hz)";
  std::string LevelAxis = "Hörpegel (dB HL)";
  std::string NoThresholds = "Keine Hörschwellen gemessen.";
  std::string RightRow = "Rechts (dB HL)";
  std::string LeftRow = "Links (dB HL)";
  std::string RightChangeRow = "Änderung rechts";
  std::string LeftChangeRow = "Änderung links";
};

struct ReportContent {
  ReportLabels Labels;
  std::string Title;
  std::vector<std::pair<std::string, std::string>> Person;  // label, value
  std::string TestLine;
  std::vector<std::string> CalibrationLines;
  std::array<std::vector<ReportPoint>, EarCount> Points;
  std::array<std::vector<ReportPoint>, EarCount> EarlierPoints;  // the comparison's, grey
  std::vector<ReportTableRow> Table;
  bool HasComparison = false;
  std::vector<std::string> GradeLines;
  std::vector<std::string> SystemLines;  // category, inaccurate results, 1 kHz repeat
  std::vector<std::string> ComparisonLines;
  std::string Legend;
  std::string SignatureLine;
  std::string Footer;
};

// The ceiling of the test's scale: a threshold there means the listener did not answer the
// loudest tone.
constexpr int32_t ReportCeiling = CeilingHL;

// The report of the state's audiogram with the calibration header in use (`header` empty for
// none loaded) and, when `earlier` is given, its comparison; `now` dates the report and counts
// the age where the test date does not read.
ReportContent BuildReport(const AppState& state, const CalibrationHeader& header, const RegionalFormat& regional,
                          const LocalDateTime& now);

}  // namespace sonavel
