#include <gtest/gtest.h>

#include "archive/archive_fixture.h"
#include "archive/archive_keeper.h"
#include "archive/archive_view.h"
#include "archive/conservation.h"
#include "archive/uuid.h"
#include "results/report.h"

namespace sonavel {
namespace {

PatientFile Flat(int32_t level) {
  PatientFile a;
  for (int32_t e = 0; e < EarCount; ++e)
    for (int32_t s = 0; s < MeasuredSlotCount; ++s) a.Threshold[e][s] = level;
  return a;
}

ConservationResult Shift(const PatientFile& now, const PatientFile& base) {
  ConservationInput in;
  in.Current = &now;
  in.Baseline = &base;
  in.Frequencies = DefaultFrequencyTable;
  return HearingConservation(in);
}

// The shift at 2, 3 and 4 kHz is the mean of whole-decibel changes: 29 over three (9.67) is no
// shift, 30 (10) is; a recordable one also needs a current mean of 25: 74 over three (24.67) is
// not, 75 is. NIOSH: 14 dB at one frequency is not, 15 is.
TEST(HearingConservation, ShiftRulesAtTheirEdges) {
  const struct {
    std::array<int32_t, 3> base, now;  // 2000, 3000, 4000 Hz
    bool sts, recordable;
  } cases[] = {
      {{0, 0, 0}, {10, 10, 9}, false, false},     // 9.67
      {{0, 0, 0}, {10, 10, 10}, true, false},     // 10, current mean 10
      {{15, 15, 14}, {25, 25, 24}, true, false},  // shift 10, current mean 24.67
      {{15, 15, 15}, {25, 25, 25}, true, true},   // shift 10, current mean 25
      {{20, 20, 20}, {25, 25, 29}, false, false}, // current mean 26.33 without a shift
      {{10, 10, 10}, {0, 0, 0}, false, false},    // better is no shift
  };
  for (const auto& c : cases) {
    PatientFile base = Flat(0), now = Flat(0);
    for (int32_t i = 0; i < 3; ++i) {
      base.Threshold[LeftEar][OshaShiftSlots[i]] = c.base[i];
      now.Threshold[LeftEar][OshaShiftSlots[i]] = c.now[i];
    }
    const ConservationResult r = Shift(now, base);
    EXPECT_EQ(r.Ears[LeftEar].StandardThresholdShift, c.sts) << c.now[2];
    EXPECT_EQ(r.Ears[LeftEar].Recordable, c.recordable) << c.now[2];
    EXPECT_FALSE(r.Ears[RightEar].StandardThresholdShift);
  }

  // NIOSH: 15 dB at any of 500 to 6000 Hz, never at 250 or 8000.
  PatientFile base = Flat(10), now = Flat(10);
  now.Threshold[RightEar][2] = 24;   // 500 Hz: 14
  now.Threshold[RightEar][9] = 25;   // 6000 Hz: 15
  now.Threshold[RightEar][1] = 40;   // 250 Hz: outside
  now.Threshold[RightEar][10] = 40;  // 8000 Hz: outside
  const ConservationResult r = Shift(now, base);
  EXPECT_EQ(r.Ears[RightEar].NioshFrequencies, std::vector<int32_t>{6000});
  EXPECT_FALSE(r.Ears[LeftEar].NioshShift());
  EXPECT_FALSE(r.AnyShift());

  // A missing result at one of the three frequencies leaves the shift undetermined.
  PatientFile gap = Flat(40);
  gap.Threshold[LeftEar][7] = NoResult;
  EXPECT_FALSE(Shift(gap, Flat(0)).Ears[LeftEar].ShiftAverage.has_value());
  EXPECT_TRUE(Shift(gap, Flat(0)).Ears[RightEar].Recordable);
}

// Appendix F: the rows for 20 and younger and 60 and older hold beyond them, and the published
// example (a man tested at 27 and at 32) gives corrections of 1, 1, 1, 3 and 3 dB.
TEST(HearingConservation, AgeCorrectionTables) {
  EXPECT_EQ(*AgeCorrectionValues(PersonSex::Male, 20), (std::array<int32_t, 5>{5, 3, 4, 5, 8}));
  EXPECT_EQ(*AgeCorrectionValues(PersonSex::Male, 14), *AgeCorrectionValues(PersonSex::Male, 20));
  EXPECT_EQ(*AgeCorrectionValues(PersonSex::Male, 60), (std::array<int32_t, 5>{11, 13, 23, 33, 38}));
  EXPECT_EQ(*AgeCorrectionValues(PersonSex::Male, 75), *AgeCorrectionValues(PersonSex::Male, 60));
  EXPECT_EQ(*AgeCorrectionValues(PersonSex::Female, 20), (std::array<int32_t, 5>{7, 4, 3, 3, 6}));
  EXPECT_EQ(*AgeCorrectionValues(PersonSex::Female, 60), (std::array<int32_t, 5>{14, 12, 16, 17, 22}));
  EXPECT_FALSE(AgeCorrectionValues(PersonSex::Unknown, 40));
  const int32_t hz[] = {1000, 2000, 3000, 4000, 6000};
  const int32_t example[] = {1, 1, 1, 3, 3};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(AgeCorrectionBetween(PersonSex::Male, 27, 32, hz[i]), example[i]) << hz[i];
  EXPECT_EQ(AgeCorrectionBetween(PersonSex::Male, 27, 32, 500), 0);
  // Every row grows with age or stays: the tables were typed without a slip.
  for (PersonSex sex : {PersonSex::Male, PersonSex::Female})
    for (int32_t age = 21; age <= 60; ++age)
      for (int i = 0; i < 5; ++i) EXPECT_GE((*AgeCorrectionValues(sex, age))[i], (*AgeCorrectionValues(sex, age - 1))[i]);

  // A woman tested at 30 and at 50: 12 dB worse at 2, 3 and 4 kHz is a shift without the
  // correction (4, 6 and 7 dB of it come with age) and none with it.
  PatientFile base = Flat(0), now = Flat(0);
  for (int32_t slot : OshaShiftSlots) now.Threshold[LeftEar][slot] = 12;
  ConservationInput in{&now, &base, DefaultFrequencyTable, true, PersonSex::Female, 50, 30};
  const ConservationResult corrected = HearingConservation(in);
  EXPECT_TRUE(corrected.AgeCorrected);
  EXPECT_NEAR(*corrected.Ears[LeftEar].ShiftAverage, 12 - (4 + 6 + 7) / 3.0, 1e-9);
  EXPECT_FALSE(corrected.Ears[LeftEar].StandardThresholdShift);
  in.Sex = PersonSex::Unknown;  // the archive does not know the sex: no correction
  EXPECT_TRUE(HearingConservation(in).Ears[LeftEar].StandardThresholdShift);
  EXPECT_FALSE(HearingConservation(in).AgeCorrected);
  EXPECT_EQ(AgeOn({1958, 3, 14}, {2026, 3, 13}), 67);
  EXPECT_EQ(AgeOn({1958, 3, 14}, {2026, 3, 14}), 68);
}

// The baseline: the earliest test, unless the user marked another one taken before this test.
TEST(HearingConservation, BaselineChoice) {
  std::vector<TestSummary> tests(4);
  for (auto& t : tests) t.Id = RandomUuid();
  const Uuid a = tests[0].Id, b = tests[1].Id, c = tests[2].Id, d = tests[3].Id;
  const struct {
    Uuid current;
    std::optional<Uuid> marked;
    std::optional<Uuid> baseline;
  } cases[] = {
      {a, std::nullopt, std::nullopt},  // the earliest is its own baseline
      {c, std::nullopt, a},
      {c, b, b},             // marked before it
      {b, c, a},             // marked after it: the earliest
      {b, b, std::nullopt},  // it is the marked one
      {d, RandomUuid(), a},  // a mark on a test that is gone
  };
  for (const auto& k : cases) EXPECT_EQ(ChooseBaseline(tests, k.marked, k.current), k.baseline);
  EXPECT_EQ(ChooseBaseline(tests, std::nullopt, RandomUuid()), std::nullopt);
}

TEST(ArchiveLocation, ChoicesAndPasswords) {
  EXPECT_FALSE(ParseArchiveLocation("").IsServer());
  EXPECT_EQ(ParseArchiveLocation("sqlite:/tmp/a.sqlite").Path, "/tmp/a.sqlite");
  EXPECT_EQ(ParseArchiveLocation("sqlite:///tmp/a.sqlite").Path, "/tmp/a.sqlite");
  EXPECT_TRUE(ParseArchiveLocation("postgresql://praxis@db/sonavel").IsServer());
  EXPECT_TRUE(ParseArchiveLocation("host=db dbname=sonavel").IsServer());
  EXPECT_THROW(ParseArchiveLocation("mysql://x"), SonavelError);
  EXPECT_THROW(ParseArchiveLocation("sqlite:"), SonavelError);

  const struct {
    const char* connection;
    bool password;
    const char* shown;
  } cases[] = {
      {"postgresql://praxis@db.local/sonavel", false, "postgresql://praxis@db.local/sonavel"},
      {"postgresql://praxis:geheim@db.local/sonavel", true, "postgresql://praxis:***@db.local/sonavel"},
      {"postgresql:///sonavel?host=/run/pg&password=geheim&user=x", true,
       "postgresql:///sonavel?host=/run/pg&password=***&user=x"},
      {"host=db dbname=sonavel user=praxis", false, "host=db dbname=sonavel user=praxis"},
      {"host=db password = 'ge heim' dbname=s", true, "host=db password = *** dbname=s"},
      {"host=db PASSWORD=x", true, "host=db PASSWORD=***"},
      {"service=praxis", false, "service=praxis"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ConnectionHasPassword(c.connection), c.password) << c.connection;
    EXPECT_EQ(ConnectionForDisplay(c.connection), c.shown);
  }
}

TEST(ArchiveIdentifiers, RandomAndDerived) {
  const Uuid r = RandomUuid();
  EXPECT_EQ(r.Text().size(), 36u);
  EXPECT_EQ(r.Text()[14], '4');
  EXPECT_EQ(ParseUuid(r.Text()), r);
  EXPECT_NE(RandomUuid(), r);
  const Uuid n = NameUuid(PersonNamespace, "müller");
  EXPECT_EQ(n, NameUuid(PersonNamespace, "müller"));
  EXPECT_NE(n, NameUuid(ImportedFileNamespace, "müller"));
  EXPECT_EQ(n.Text()[14], '8');
  EXPECT_TRUE(std::string("89ab").find(n.Text()[19]) != std::string::npos);
  EXPECT_FALSE(ParseUuid("not-a-uuid"));
  EXPECT_FALSE(ParseUuid("0123456789abcdef0123456789abcdef0123"));

  // A person is the same whatever the case and the blanks around the names.
  PersonalData p;
  p.LastName = "Müller";
  p.FirstName = "Jörg";
  PersonalData q = p;
  q.LastName = " MÜLLER ";
  EXPECT_EQ(PersonIdOf(p), PersonIdOf(q));
  q.DateOfBirth = {1960, 1, 2};
  EXPECT_NE(PersonIdOf(p), PersonIdOf(q));
}

}  // namespace
}  // namespace sonavel

namespace sonavel {
namespace {

// A test opened from the archive: its record, its run, and a report that names the calibration
// the archive kept with it, not the one loaded now.
TEST(ArchivedTestOpened, ReportNamesTheKeptCalibration) {
  const ArchivedTest t = test::SampleTest();
  AppState state;
  state.CalibrationLoaded = true;  // another calibration is loaded now
  OpenTestInto(t, state);
  EXPECT_TRUE(state.ResultsPresent);
  EXPECT_EQ(state.LastRun, t.Run);
  EXPECT_EQ(state.ArchiveTestId, t.Id.Text());
  CalibrationHeader loaded{"Jemand", "Andere", "Andere Karte", "", "02.02.2027", "08:00:00"};
  const ReportContent r = BuildReport(state, loaded, RegionalDeDe(), {{2027, 3, 1}, 9, 0, 0, 0});
  ASSERT_EQ(r.CalibrationLines.size(), 2u);
  EXPECT_EQ(r.CalibrationLines[0], "Gemessen mit der Kalibrierung nach Gehör vom 01.12.2026 09:30:00");
  EXPECT_NE(r.CalibrationLines[1].find("Sennheiser HDA 300"), std::string::npos);

  // Without a kept calibration (an imported file) nothing is claimed.
  ArchivedTest imported = t;
  imported.Calibration.reset();
  OpenTestInto(imported, state);
  EXPECT_EQ(state.MeasuredWith, MeasuredCalibration::NotRecorded);
}

// "Vergleichen mit …": the tests before the open one, the latest first, then the later ones;
// the open test itself is not offered.
TEST(ArchivedTestOpened, CompareOffersEarlierTestsFirst) {
  std::vector<TestSummary> tests(4);
  const int32_t years[] = {2023, 2024, 2025, 2026};
  for (size_t i = 0; i < tests.size(); ++i) {
    tests[i].Id = RandomUuid();
    tests[i].TestedAt = LocalDateTime{{years[i], 5, 1}, 9, 0, 0, 0};
  }
  const auto offered = CompareCandidates(tests, tests[2].Id.Text(), tests[2].TestedAt);
  ASSERT_EQ(offered.size(), 3u);
  EXPECT_EQ(offered[0].Id, tests[1].Id);
  EXPECT_EQ(offered[1].Id, tests[0].Id);
  EXPECT_EQ(offered[2].Id, tests[3].Id);
  EXPECT_EQ(TestLineText(tests[1], RegionalDeDe()), "01.05.2024 09:00 · PTA4 L – / R – dB HL · ohne Bewertung");
}

}  // namespace
}  // namespace sonavel
