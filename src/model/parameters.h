// The six test parameters of the settings record, held as text as typed, one row each: the
// record's field (which is also the settings window's control of that name), the key's value
// that holds it, the text it starts with, the bounds the settings dialog keeps four of them in
// when the user leaves the field, and the limits within which a run accepts them. The record's
// defaults, the key's load and store, the settings window's controls and bounds, and every
// reader of a parameter's number (the run, the chart, the results) read this table.
//
// Why the dialog's bounds and the run's limits differ: the dialog keeps a typed value within
// what a hearing test sensibly uses, and only when the user leaves the field. The run meets
// every value the record can hold: values loaded from a key written by hand or by another
// program, a field the user never left, the two fields the dialog does not bound at all. It
// refuses only what would make the run impossible or unbounded, and lets everything else run.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/audiogram.h"
#include "model/settings.h"

namespace sonavel {

// In the record's order, which is also the order in which a run checks them.
enum class TestParameter : int32_t { BeepTimeEdit, PauseTimeEdit, LevelStep, LevelStart, TestTimeEdit, ReverseEdit };
constexpr int32_t TestParameterCount = 6;

// How a text is read: a decimal number in the user's number format, or a whole 32-bit number.
enum class NumberKind { Decimal, Whole };

// The dialog's bounds: when the user leaves the field, a number above Upper becomes the text of
// Upper, then a number below Lower the text of Lower; a text that does not convert becomes the
// field's default. A field without bounds keeps whatever is typed.
struct DialogBounds {
  bool Bounded = false;
  NumberKind Kind = NumberKind::Whole;
  int32_t Lower = 0;
  int32_t Upper = 0;
};

// How a run's lower limit is met: at least the limit, above it, or at least the limit once
// rounded to a whole number (halves to even).
enum class LowerLimit { AtLeast, Above, RoundedAtLeast };

// What a run accepts: a text that reads as Kind and, when Limited, lies between the limits
// (the upper one included). A refusal names the limits, followed by Unit.
struct RunLimits {
  NumberKind Kind = NumberKind::Decimal;
  bool Limited = false;
  LowerLimit Lower = LowerLimit::AtLeast;
  int32_t LowerValue = 0;
  int32_t UpperValue = 0;
  const char* Unit = "";
};

struct TestParameterRow {
  TestParameter Field;
  const char* FieldName;              // the record's field and the settings window's control: "BeepTimeEdit"
  std::string SettingsRecord::*Text;  // that field
  const char* ValueName;              // its text value in the settings key: "Pulse Duration(s)"
  const char* Name;                   // the field as a refusal names it: "Signaldauer"
  const char* Default;  // the record's text before anything is loaded; also the dialog's text for a field left with no number in it
  DialogBounds Dialog;
  RunLimits Run;
};

// A run's longest tone or pause: a minute of sound is already far beyond any hearing test, and
// keeps one presentation's buffer within a few tens of megabytes.
constexpr int32_t MaxRunDuration = 60;
// A run's longest test time per frequency: an hour bounds the run.
constexpr int32_t MaxRunTestTime = 3600;

inline constexpr std::array<TestParameterRow, TestParameterCount> TestParameters = {{
    // Tone: the dialog allows 0 to 5 s. A run needs a tone to answer (above 0) and refuses what
    // no buffer should hold (over a minute).
    {TestParameter::BeepTimeEdit, "BeepTimeEdit", &SettingsRecord::BeepTimeEdit, "Pulse Duration(s)",
     "Signaldauer", "1", {true, NumberKind::Decimal, 0, 5},
     {NumberKind::Decimal, true, LowerLimit::Above, 0, MaxRunDuration, " Sekunden"}},
    // Pause: as the tone, but a run without pauses is possible (the tone alone is the response
    // window), so 0 stays.
    {TestParameter::PauseTimeEdit, "PauseTimeEdit", &SettingsRecord::PauseTimeEdit, "Pause Duration(s)",
     "Lückendauer", "1", {true, NumberKind::Decimal, 0, 5},
     {NumberKind::Decimal, true, LowerLimit::AtLeast, 0, MaxRunDuration, " Sekunden"}},
    // Level step: unbounded in the dialog. Any number runs, since a slot ends at the latest
    // when its test time is up; only a text that is no number is refused.
    {TestParameter::LevelStep, "LevelStep", &SettingsRecord::LevelStep, "Level Steps (dB)", "Pegelschritt", "3", {},
     {NumberKind::Decimal, false}},
    // Start level: unbounded in the dialog. The run steps a level that starts from a whole
    // number of dB HL; one above the ceiling ends each slot at its first tone, so any whole
    // number runs, and a fraction or a word is refused.
    {TestParameter::LevelStart, "LevelStart", &SettingsRecord::LevelStart, "Start Level (dB HL)", "Anfangspegel",
     "0", {}, {NumberKind::Whole, false}},
    // Test time per frequency: the dialog reads a whole number of 10 to 60 s, the run a decimal
    // number. The test window's pixel step divides by the rounded test time, so that must be at
    // least 1; more than an hour per frequency is refused.
    {TestParameter::TestTimeEdit, "TestTimeEdit", &SettingsRecord::TestTimeEdit, "Max. Test time(s)",
     "Testdauer pro Frequenz", "30", {true, NumberKind::Whole, 10, 60},
     {NumberKind::Decimal, true, LowerLimit::RoundedAtLeast, 1, MaxRunTestTime, " Sekunden"}},
    // Reversals: the dialog allows 2 to 10. A run ends a slot after one reversal too (it then
    // has no threshold), but a record slot holds no more than MaxReversalEntries entries.
    {TestParameter::ReverseEdit, "ReverseEdit", &SettingsRecord::ReverseEdit, "Min. Reversals",
     "Richtungswechsel", "6", {true, NumberKind::Whole, 2, 10},
     {NumberKind::Whole, true, LowerLimit::AtLeast, 1, MaxReversalEntries, ""}},
}};

constexpr const TestParameterRow& TestParameterOf(TestParameter p) {
  return TestParameters[static_cast<size_t>(p)];
}

constexpr bool TestParametersInOrder() {
  for (int32_t i = 0; i < TestParameterCount; ++i)
    if (static_cast<int32_t>(TestParameters[i].Field) != i) return false;
  return true;
}
static_assert(TestParametersInOrder(), "row i is the parameter numbered i");

// A default that is a whole number, as a number.
constexpr int32_t WholeDefaultOf(TestParameter p) {
  int32_t n = 0;
  for (const char* c = TestParameterOf(p).Default; *c != '\0'; ++c) n = n * 10 + (*c - '0');
  return n;
}

// The text of a test parameter in the record.
std::string& TestParameterText(SettingsRecord& s, TestParameter parameter);
const std::string& TestParameterText(const SettingsRecord& s, TestParameter parameter);

// The number a test parameter's text holds, read alike by every reader (the run, the chart, the
// results and the settings window): a decimal number with "," or "." as its separator, whichever
// the desktop that wrote the key uses (the fields never hold a thousands separator), or a whole
// 32-bit number. nullopt when the text holds no number of that kind.
std::optional<double> ReadNumberText(NumberKind kind, std::string_view text);
// The one reader of each test parameter: its text in the record, read as its row's run kind.
std::optional<double> ReadTestParameter(const SettingsRecord& s, TestParameter parameter);
// The same, or the field's default where its text holds no number: what the chart and the
// results go on with while the field is being edited (a run refuses such a text instead).
double TestParameterOrDefault(const SettingsRecord& s, TestParameter parameter);

// The reversals a result needs to count as accurate while "Min. Reversals" holds no number: the
// field's default.
constexpr int32_t DefaultMinReversals = WholeDefaultOf(TestParameter::ReverseEdit);

}  // namespace sonavel
