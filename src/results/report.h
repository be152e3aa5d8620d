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

#include "core/date_time.h"
#include "core/regional.h"
#include "model/calibration_data.h"
#include "model/state.h"

namespace sonavel {

// One symbol of the report's audiogram.
struct ReportPoint {
  int32_t Hz = 0;
  int32_t Level = 0;        // dB HL; the ceiling for no response
  bool NoResponse = false;  // no answer up to the ceiling: drawn there with a down-arrow
  bool Inaccurate = false;
  // The worse ear's value may be the better ear's (cross-hearing): an open symbol, dashed and not
  // joined to the ear's line.
  bool CrossHearing = false;
};

struct ReportTableRow {
  int32_t Hz = 0;
  // "15", "15*" (inaccurate), ">70" (no response up to the ceiling), "–" (no result)
  std::array<std::string, EarCount> Cells;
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
  // Under the grade: the reliability of the answers, and the cross-hearing marks when there are.
  std::vector<std::string> ReliabilityLines;
  std::vector<std::string> SystemLines;  // category, inaccurate results, 1 kHz repeat
  std::vector<std::string> ComparisonLines;
  std::string Legend;
  std::string SignatureLine;
  std::string Footer;
};

// The ceiling of the test's scale, where a slot without an answer is drawn.
constexpr int32_t ReportCeiling = CeilingHL;

// The listener never answered up to the ceiling: the slot's measurement rose above the ceiling
// and ended there with its one reversal entry, the level of that last tone. Such a slot keeps
// no result (its count stays 0) while its first entry holds that level, above the ceiling. A
// measured threshold, even one at or above the ceiling, is no such slot.
bool NoResponseAtCeiling(const PatientFile& audiogram, int32_t ear, int32_t slot);

// The report of the state's audiogram with the header of the calibration loaded now (read only
// when one is loaded) and, when the state holds one, its comparison; `now` dates the report and
// counts the age where the test date does not read. The calibration lines say what is known of
// the calibration the audiogram was measured with (AppState::MeasuredWith).
ReportContent BuildReport(const AppState& state, const CalibrationHeader& header, const RegionalFormat& regional,
                          const LocalDateTime& now);

}  // namespace sonavel
