#include "hearingtest/inputs.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/error.h"

namespace sonavel {
namespace {

// The run's own limits, at their edges: they are wider than the dialog's bounds, and a value
// just outside one is refused with the message that names the field and the limits.
TEST(ReadTestInputs, TheRunsLimitsAtTheirEdges) {
  using S = SettingsRecord;
  struct Case {
    std::string S::*field;
    const char* text;
    const char* refusal;  // empty: accepted
  } cases[] = {
      {&S::BeepTimeEdit, "0", "\"Signaldauer\": \"0\" liegt nicht zwischen 0 und 60 Sekunden"},
      {&S::BeepTimeEdit, "0,01", ""},
      {&S::BeepTimeEdit, "60", ""},
      {&S::BeepTimeEdit, "60,01", "\"Signaldauer\": \"60,01\" liegt nicht zwischen 0 und 60 Sekunden"},
      {&S::BeepTimeEdit, "1.5", ""},  // written on a desktop with the decimal point
      {&S::BeepTimeEdit, "60.01", "\"Signaldauer\": \"60.01\" liegt nicht zwischen 0 und 60 Sekunden"},
      {&S::BeepTimeEdit, "1,5.0", "\"Signaldauer\": \"1,5.0\" ist keine Zahl"},
      {&S::PauseTimeEdit, "0", ""},
      {&S::PauseTimeEdit, "-0,01", "\"Lückendauer\": \"-0,01\" liegt nicht zwischen 0 und 60 Sekunden"},
      {&S::PauseTimeEdit, "61", "\"Lückendauer\": \"61\" liegt nicht zwischen 0 und 60 Sekunden"},
      {&S::LevelStep, "-1000", ""},
      {&S::LevelStep, "", "\"Pegelschritt\": \"\" ist keine Zahl"},
      {&S::LevelStart, "-200", ""},
      {&S::LevelStart, "2,5", "\"Anfangspegel\": \"2,5\" ist keine ganze Zahl"},
      {&S::LevelStart, "2.0", "\"Anfangspegel\": \"2.0\" ist keine ganze Zahl"},
      // The test time rounds (halves to even) to at least one second.
      {&S::TestTimeEdit, "0,5", "\"Testdauer pro Frequenz\": \"0,5\" liegt nicht zwischen 1 und 3600 Sekunden"},
      {&S::TestTimeEdit, "0,51", ""},
      {&S::TestTimeEdit, "3600", ""},
      {&S::TestTimeEdit, "3600,5",
       "\"Testdauer pro Frequenz\": \"3600,5\" liegt nicht zwischen 1 und 3600 Sekunden"},
      {&S::ReverseEdit, "1", ""},
      {&S::ReverseEdit, "20", ""},
      {&S::ReverseEdit, "0", "\"Richtungswechsel\": \"0\" liegt nicht zwischen 1 und 20"},
      {&S::ReverseEdit, "21", "\"Richtungswechsel\": \"21\" liegt nicht zwischen 1 und 20"},
      {&S::ReverseEdit, "6,0", "\"Richtungswechsel\": \"6,0\" ist keine ganze Zahl"},
  };
  for (const Case& c : cases) {
    SettingsRecord s;
    s.*c.field = c.text;
    const std::optional<Failure> refused = FailureOf([&] { ReadTestInputs(s); });
    if (*c.refusal == '\0') {
      EXPECT_FALSE(refused.has_value()) << c.text << ": " << refused->Text;
    } else {
      ASSERT_TRUE(refused.has_value()) << c.text;
      EXPECT_EQ(refused->Text,
                "Ungültiger Testparameter " + std::string(c.refusal) +
                    ". Bitte korrigieren Sie die Einstellungen; der Test wurde nicht gestartet.");
      EXPECT_EQ(refused->Icon, MessageIcon::Error);
    }
  }
}

// The record's defaults as the run reads them, and the first field that fails is the one named.
TEST(ReadTestInputs, TheDefaultsRunAndTheFirstBadFieldIsNamed) {
  SettingsRecord s;
  const TestInputs r = ReadTestInputs(s);
  EXPECT_EQ(r.BeepTime, 1);
  EXPECT_EQ(r.PauseTime, 1);
  EXPECT_EQ(r.LevelStep, 3);
  EXPECT_EQ(r.LevelStart, 0);
  EXPECT_EQ(r.TestTime, 30);
  EXPECT_EQ(r.ReverseTarget, 6);
  EXPECT_EQ(r.Period, 2);
  EXPECT_EQ(r.TracePixelStep, 20);

  s.ReverseEdit = "x";
  s.PauseTimeEdit = "x";
  const std::optional<Failure> refused = FailureOf([&] { ReadTestInputs(s); });
  ASSERT_TRUE(refused.has_value());
  EXPECT_NE(refused->Text.find("\"Lückendauer\""), std::string::npos);
}

}  // namespace
}  // namespace sonavel
