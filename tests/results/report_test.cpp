#include "results/report.h"

#include <gtest/gtest.h>

#include <optional>

#include "results/reliability.h"

namespace sonavel {
namespace {

const LocalDateTime Today{{2026, 12, 11}, 9, 30, 0, 0};

// A slot of the left ear as the test procedure leaves it: a threshold (or none), the count of
// reversal entries and the first entry.
struct Slot {
  int32_t threshold;
  int32_t count;
  int32_t firstEntry;
};

std::optional<ReportPoint> PointAt(const ReportContent& r, int32_t ear, int32_t hz) {
  for (const ReportPoint& p : r.Points[ear])
    if (p.Hz == hz) return p;
  return std::nullopt;
}

std::optional<ReportTableRow> RowAt(const ReportContent& r, int32_t hz) {
  for (const ReportTableRow& row : r.Table)
    if (row.Hz == hz) return row;
  return std::nullopt;
}

// A listener who never answers rises to the ceiling: the slot keeps no result and its first entry
// is the level above the ceiling. That slot, and only that, is "no response" (down-arrow at the
// ceiling, ">70"); a measured threshold is shown as measured, 70 and above included.
TEST(Report, NoResponseIsTheSlotThatRoseAboveTheCeilingWithoutAnAnswer) {
  struct Case {
    const char* what;
    Slot slot;
    std::optional<int32_t> level;  // the chart's symbol, if any
    bool noResponse;
    const char* cell;  // empty: no table row
  } cases[] = {
      {"measured at the ceiling", {70, 6, 64}, 70, false, "70"},
      {"measured above the ceiling (its last entry was the ceiling's)", {75, 3, 66}, 75, false, "75*"},
      {"measured low", {15, 6, 12}, 15, false, "15"},
      {"never answered, rose above the ceiling", {NoResult, 0, 72}, ReportCeiling, true, ">70"},
      {"never answered, a fractional step above the ceiling", {NoResult, 0, 71}, ReportCeiling, true, ">70"},
      {"the time ran out at 45 dB HL", {NoResult, 0, 45}, std::nullopt, false, ""},
      {"the time ran out exactly at the ceiling", {NoResult, 0, 70}, std::nullopt, false, ""},
      {"cleared and never measured", {NoResult, 0, 0}, std::nullopt, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppState state;
    state.ResultsPresent = true;
    // 1000 Hz (record slot 4) of the left ear; the right ear measured there, so that the row is
    // in the table whatever the left ear holds.
    ReverseRow& row = state.CurrentAudiogram.Reverse[LeftEar][4];
    row[0] = c.slot.count;
    row[1] = c.slot.firstEntry;
    state.CurrentAudiogram.Threshold[LeftEar][4] = c.slot.threshold;
    state.CurrentAudiogram.Reverse[RightEar][4][0] = 6;
    state.CurrentAudiogram.Threshold[RightEar][4] = 10;

    const ReportContent r = BuildReport(state, {}, RegionalDeDe(), Today);
    const std::optional<ReportPoint> point = PointAt(r, LeftEar, 1000);
    ASSERT_EQ(point.has_value(), c.level.has_value());
    if (point) {
      EXPECT_EQ(point->Level, *c.level);
      EXPECT_EQ(point->NoResponse, c.noResponse);
    }
    const std::optional<ReportTableRow> tableRow = RowAt(r, 1000);
    ASSERT_TRUE(tableRow.has_value());
    EXPECT_EQ(tableRow->Cells[LeftEar], *c.cell ? c.cell : "–");
    EXPECT_EQ(tableRow->Cells[RightEar], "10");
  }
}

// A slot where only one ear rose above the ceiling has its row in the table; the earlier test's
// no-response slots are drawn too.
TEST(Report, ANoResponseSlotHasItsRowAndTheEarlierTestsToo) {
  AppState state;
  state.ResultsPresent = true;
  state.CurrentAudiogram.Reverse[RightEar][10][1] = 72;  // 8000 Hz, right ear
  EarlierAudiogram earlier;
  earlier.Audiogram.Reverse[LeftEar][0][1] = 73;  // 125 Hz, left ear
  state.Comparison = earlier;
  const ReportContent r = BuildReport(state, {}, RegionalDeDe(), Today);
  ASSERT_EQ(r.Table.size(), 1u);
  EXPECT_EQ(r.Table[0].Hz, 8000);
  EXPECT_EQ(r.Table[0].Cells[RightEar], ">70");
  EXPECT_EQ(r.Table[0].Cells[LeftEar], "–");
  EXPECT_EQ(r.Table[0].Changes[RightEar], "");
  ASSERT_EQ(r.EarlierPoints[LeftEar].size(), 1u);
  EXPECT_TRUE(r.EarlierPoints[LeftEar][0].NoResponse);
  EXPECT_EQ(r.EarlierPoints[LeftEar][0].Hz, 125);
}

// Under the grade: the reliability of the run's answers, or that an audiogram without a run has
// none; a worse ear's value that may be the other ear's is drawn open and named.
TEST(Report, TheReliabilityStandsUnderTheGradeAndCrossHearingIsDrawnOpen) {
  AppState state;
  state.ResultsPresent = true;
  PatientFile& a = state.CurrentAudiogram;
  for (int32_t r : {2, 4}) {
    a.Reverse[LeftEar][r][0] = a.Reverse[RightEar][r][0] = 6;
    a.Threshold[RightEar][r] = 10;
  }
  a.Threshold[LeftEar][2] = 45;  // 500 Hz: 35 dB apart
  a.Threshold[LeftEar][4] = 60;  // 1000 Hz: 50 dB apart
  ReportContent r = BuildReport(state, {}, RegionalDeDe(), Today);
  EXPECT_EQ(r.ReliabilityLines, (std::vector<std::string>{
                                    ReliabilityLine(nullptr),
                                    "Überhören möglich – Vertäubung nötig: 1000 Hz (L)",
                                }));
  EXPECT_TRUE(PointAt(r, LeftEar, 1000)->CrossHearing);
  EXPECT_FALSE(PointAt(r, LeftEar, 500)->CrossHearing);
  EXPECT_FALSE(PointAt(r, RightEar, 1000)->CrossHearing);
  EXPECT_NE(r.Legend.find("offen (gestrichelt): Überhören möglich"), std::string::npos);

  state.LastRun = RunRecord{};
  r = BuildReport(state, {}, RegionalDeDe(), Today);
  ASSERT_FALSE(r.ReliabilityLines.empty());
  EXPECT_EQ(r.ReliabilityLines[0],
            "Zuverlässigkeit der Antworten: fraglich (Überhören möglich bei 1 von 2 Frequenzen)");
}

// The calibration lines say only what is known: the calibration of the run when a New Test of this
// program measured the audiogram with the one loaded now, otherwise that it is not known, and the
// one loaded now as such.
TEST(Report, TheCalibrationLinesSayWhatIsKnownOfTheMeasurementsCalibration) {
  CalibrationHeader header;
  header.CalibrationDate = "01.12.2026";
  header.CalibrationTime = "10:15:00";
  header.Soundcard = "USB Audio";
  header.Headphones = "HDA 200";
  header.Person = "Eva";
  const std::string devices = "Soundkarte: USB Audio; Kopfhörer: HDA 200; kalibriert von: Eva";
  const std::string notRecorded =
      "Die Audiogrammdatei hält nicht fest, mit welcher Kalibrierung gemessen wurde.";
  struct Case {
    MeasuredCalibration measured;
    bool loaded;
    std::vector<std::string> lines;
  } cases[] = {
      {MeasuredCalibration::Loaded,
       true,
       {"Gemessen mit der Kalibrierung nach Gehör vom 01.12.2026 10:15:00", devices}},
      {MeasuredCalibration::Earlier,
       true,
       {"Gemessen ganz oder teilweise mit einer früher geladenen Kalibrierung.",
        "Jetzt geladen: Kalibrierung nach Gehör vom 01.12.2026 10:15:00", devices}},
      {MeasuredCalibration::NotRecorded,
       true,
       {notRecorded, "Jetzt geladen: Kalibrierung nach Gehör vom 01.12.2026 10:15:00", devices}},
      {MeasuredCalibration::NotRecorded, false, {notRecorded}},
  };
  for (const Case& c : cases) {
    AppState state;
    state.ResultsPresent = true;
    state.MeasuredWith = c.measured;
    state.CalibrationLoaded = c.loaded;
    EXPECT_EQ(BuildReport(state, header, RegionalDeDe(), Today).CalibrationLines, c.lines)
        << static_cast<int>(c.measured) << " " << c.loaded;
  }
}

}  // namespace
}  // namespace sonavel
