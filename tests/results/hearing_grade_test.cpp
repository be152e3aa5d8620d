#include "results/hearing_grade.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace sonavel {
namespace {

// An audiogram with the given thresholds at 500, 1000, 2000 and 4000 Hz of one ear; NoResult
// leaves a slot without a result.
void SetPta(PatientFile& a, int32_t ear, std::array<int32_t, 4> t) {
  for (size_t i = 0; i < t.size(); ++i) a.Threshold[ear][Pta4RecordSlots[i]] = t[i];
}

TEST(Pta4, AveragesTheFourFrequenciesAndNeedsEachOfThem) {
  struct Case {
    std::array<int32_t, 4> thresholds;
    std::optional<double> pta;
  } cases[] = {
      {{10, 20, 30, 40}, 25},
      {{0, 0, 0, 1}, 0.25},
      {{-10, -10, -5, 0}, -6.25},
      {{10, 20, 30, NoResult}, std::nullopt},
      {{NoResult, 20, 30, 40}, std::nullopt},
      {{75, 75, 75, 999}, 306},  // a value from a file counts as it stands
  };
  for (const Case& c : cases) {
    PatientFile a;
    SetPta(a, RightEar, c.thresholds);
    EXPECT_EQ(Pta4(a, RightEar), c.pta) << c.thresholds[0] << " " << c.thresholds[3];
    EXPECT_EQ(Pta4(a, LeftEar), std::nullopt);
  }
}

TEST(Pta4, TakesTheFirstOneKilohertzMeasurementNotTheRepeat) {
  PatientFile a;
  SetPta(a, LeftEar, {20, 20, 20, 20});
  a.Threshold[LeftEar][RepeatRecordSlot] = 60;
  EXPECT_EQ(Pta4(a, LeftEar), 20);
  a.Threshold[LeftEar][RecordSlot1000] = NoResult;
  EXPECT_EQ(Pta4(a, LeftEar), std::nullopt);
}

TEST(WhoGrade, EveryBandAtItsEdges) {
  struct Case {
    double pta;
    WhoGrade grade;
  } cases[] = {
      {-10, WhoGrade::NoLoss},          {19.75, WhoGrade::NoLoss},         {20, WhoGrade::Mild},
      {34.75, WhoGrade::Mild},          {35, WhoGrade::Moderate},          {49.75, WhoGrade::Moderate},
      {50, WhoGrade::ModeratelySevere}, {64.75, WhoGrade::ModeratelySevere}, {65, WhoGrade::Severe},
      {79.75, WhoGrade::Severe},        {80, WhoGrade::Profound},          {94.75, WhoGrade::Profound},
      {95, WhoGrade::Complete},         {120, WhoGrade::Complete},
  };
  for (const Case& c : cases) EXPECT_EQ(WhoGradeOf(c.pta), c.grade) << c.pta;
}

TEST(HearingGrade, TheBetterEarGradesAndAWideDifferenceMarksAnAsymmetry) {
  struct Case {
    std::array<int32_t, 4> right, left;
    std::optional<int32_t> better;
    std::optional<WhoGrade> grade;
    bool asymmetric;
  } cases[] = {
      {{10, 10, 10, 10}, {40, 40, 40, 40}, RightEar, WhoGrade::NoLoss, true},
      // 15 dB apart exactly marks; 14.75 does not.
      {{15, 15, 15, 15}, {30, 30, 30, 30}, RightEar, WhoGrade::NoLoss, true},
      {{15, 15, 15, 15}, {30, 30, 30, 29}, RightEar, WhoGrade::NoLoss, false},
      // The better ear at 20 is a mild loss: no asymmetry mark however wide the difference.
      {{60, 60, 60, 60}, {20, 20, 20, 20}, LeftEar, WhoGrade::Mild, false},
      {{50, 50, 50, 50}, {50, 50, 50, 50}, LeftEar, WhoGrade::ModeratelySevere, false},
      {{10, 10, 10, NoResult}, {40, 40, 40, 40}, std::nullopt, std::nullopt, false},
  };
  for (const Case& c : cases) {
    PatientFile a;
    SetPta(a, RightEar, c.right);
    SetPta(a, LeftEar, c.left);
    const HearingGrade g = GradeOf(a);
    EXPECT_EQ(g.BetterEar, c.better) << c.right[0] << "/" << c.left[0];
    EXPECT_EQ(g.Grade, c.grade) << c.right[0] << "/" << c.left[0];
    EXPECT_EQ(g.Asymmetric, c.asymmetric) << c.right[0] << "/" << c.left[0];
  }
}

TEST(HearingGrade, LinesInTheUsersNumberFormat) {
  PatientFile a;
  SetPta(a, RightEar, {10, 10, 10, 11});
  SetPta(a, LeftEar, {40, 40, 40, 40});
  EXPECT_EQ(GradeLines(GradeOf(a), ','),
            (std::vector<std::string>{"PTA4 (0,5/1/2/4 kHz): rechts 10,25 dB HL, links 40 dB HL",
                                      "WHO-Grad (besseres Ohr, rechts): keine Hörminderung",
                                      "Seitendifferenz ab 15 dB: einseitige oder asymmetrische Hörminderung"}));
}

// Without both averages there is no better ear: the line names the ear whose average is missing.
TEST(HearingGrade, AMissingAverageIsNamedByItsEar) {
  struct Case {
    std::array<int32_t, 4> right, left;
    std::vector<std::string> lines;
  } cases[] = {
      {{10, 10, 10, 11},
       {40, 40, 40, NoResult},
       {"PTA4 (0,5/1/2/4 kHz): rechts 10.25 dB HL, links nicht bestimmbar",
        "WHO-Grad: nicht bestimmbar (PTA4 links fehlt)"}},
      {{NoResult, 10, 10, 10},
       {40, 40, 40, 40},
       {"PTA4 (0,5/1/2/4 kHz): rechts nicht bestimmbar, links 40 dB HL",
        "WHO-Grad: nicht bestimmbar (PTA4 rechts fehlt)"}},
      {{NoResult, 10, 10, 10},
       {40, NoResult, 40, 40},
       {"PTA4 (0,5/1/2/4 kHz): rechts nicht bestimmbar, links nicht bestimmbar",
        "WHO-Grad: nicht bestimmbar (PTA4 beider Ohren fehlt)"}},
  };
  for (const Case& c : cases) {
    PatientFile a;
    SetPta(a, RightEar, c.right);
    SetPta(a, LeftEar, c.left);
    EXPECT_EQ(GradeLines(GradeOf(a), '.'), c.lines);
  }
}

TEST(Comparison, ChangesPerFrequencyTheShiftAndTheMarkedFrequencies) {
  PatientFile earlier, current;
  for (int32_t r = 0; r < MeasuredSlotCount; ++r) {
    earlier.Threshold[LeftEar][r] = 10;
    earlier.Threshold[RightEar][r] = 10;
  }
  // Left: 2, 3 and 4 kHz worse by 10, 10 and 11 (mean 10.33: a shift); 6 kHz better by 15.
  current = earlier;
  current.Threshold[LeftEar][6] = 20;
  current.Threshold[LeftEar][7] = 20;
  current.Threshold[LeftEar][8] = 21;
  current.Threshold[LeftEar][9] = -5;
  // Right: 2 and 3 kHz worse by 14, 4 kHz by 1 (mean 9.67: no shift); 125 Hz not measured now.
  current.Threshold[RightEar][6] = 24;
  current.Threshold[RightEar][7] = 24;
  current.Threshold[RightEar][8] = 11;
  current.Threshold[RightEar][0] = NoResult;

  const AudiogramComparison c = Compare(current, earlier);
  EXPECT_EQ(c.Change[LeftEar][6], 10);
  EXPECT_EQ(c.Change[LeftEar][9], -15);
  EXPECT_EQ(c.Change[RightEar][0], std::nullopt);
  EXPECT_TRUE(c.StandardThresholdShift[LeftEar]);
  EXPECT_FALSE(c.StandardThresholdShift[RightEar]);
  EXPECT_EQ(c.Marked, (std::vector<std::pair<int32_t, int32_t>>{{LeftEar, 9}}));

  // An improvement is no shift; a slot missing in either test leaves the shift undetermined.
  const AudiogramComparison back = Compare(earlier, current);
  EXPECT_FALSE(back.StandardThresholdShift[LeftEar]);
  earlier.Threshold[RightEar][7] = NoResult;
  EXPECT_EQ(Compare(current, earlier).ShiftAverage[RightEar], std::nullopt);
  EXPECT_FALSE(Compare(current, earlier).StandardThresholdShift[RightEar]);
}

TEST(Comparison, Lines) {
  PatientFile earlier, current;
  earlier.TestDateStamp = "07-03-2018";
  earlier.TestTimeStamp = "9h5";
  for (int32_t r : {6, 7, 8}) {
    earlier.Threshold[RightEar][r] = 10;
    current.Threshold[RightEar][r] = 30;
  }
  const FrequencyTableType table = {0, 125, 250, 500, 750, 1000, 1500, 2000, 3000, 4000, 6000, 8000, 1000};
  EXPECT_EQ(ComparisonLines(Compare(current, earlier), earlier, table, ','),
            (std::vector<std::string>{
                "Vergleich mit dem Test vom 07-03-2018 9h5 (Änderung in dB, + = schlechter):",
                "Rechts: 2000 Hz +20, 3000 Hz +20, 4000 Hz +20", "Links: keine Frequenz in beiden Tests gemessen",
                "Standard-Schwellenverschiebung (Mittel 2/3/4 kHz ab +10 dB): rechts ja (+20 dB), links nicht "
                "bestimmbar",
                "Änderung um 15 dB oder mehr: 2000 Hz (R) +20; 3000 Hz (R) +20; 4000 Hz (R) +20"}));
}

TEST(Comparison, AnotherPersonIsTheOneWithOtherNames) {
  EXPECT_FALSE(OtherPerson("Anna", "Müller", " Anna", "Müller "));
  EXPECT_TRUE(OtherPerson("Anna", "Müller", "Anna", "Mueller"));
  EXPECT_TRUE(OtherPerson("Anna", "Müller", "Hanna", "Müller"));
}

}  // namespace
}  // namespace sonavel
