#include "hearingtest/inputs.h"

#include <array>
#include <cmath>

#include "core/error.h"
#include "core/rounding.h"
#include "model/parameters.h"

namespace sonavel {

namespace {

[[noreturn]] void Refuse(const std::string& field, const std::string& text, const std::string& reason) {
  throw SonavelError("Ungültiger Testparameter \"" + field + "\": \"" + text + "\" " + reason +
                         ". Bitte korrigieren Sie die Einstellungen; der Test wurde nicht gestartet.",
                     MessageIcon::Error);
}

// A parameter as the run reads it; Whole is set for the whole-number ones.
struct Reading {
  double Number = 0;
  int32_t Whole = 0;
};

std::optional<Reading> ReadParameter(const SettingsRecord& s, const TestParameterRow& row) {
  const std::optional<double> x = ReadTestParameter(s, row.Field);
  // An infinite number is outside any limits; without limits it is no number to run with.
  if (!x || (!row.Run.Limited && !std::isfinite(*x))) return std::nullopt;
  return Reading{*x, row.Run.Kind == NumberKind::Whole ? RoundHalfEven32(*x) : 0};
}

bool WithinRunLimits(const RunLimits& limits, double value) {
  if (!limits.Limited) return true;
  bool lowerMet = false;
  switch (limits.Lower) {
    case LowerLimit::AtLeast:
      lowerMet = value >= limits.LowerValue;
      break;
    case LowerLimit::Above:
      lowerMet = value > limits.LowerValue;
      break;
    case LowerLimit::RoundedAtLeast:
      lowerMet = RoundHalfEven(value) >= limits.LowerValue;
      break;
  }
  return lowerMet && value <= limits.UpperValue;
}

}  // namespace

TestInputs ReadTestInputs(const SettingsRecord& s) {
  std::array<Reading, TestParameterCount> read{};
  for (const TestParameterRow& row : TestParameters) {
    const std::string& text = TestParameterText(s, row.Field);
    const std::optional<Reading> value = ReadParameter(s, row);
    if (!value)
      Refuse(row.Name, text, row.Run.Kind == NumberKind::Whole ? "ist keine ganze Zahl" : "ist keine Zahl");
    if (!WithinRunLimits(row.Run, value->Number))
      Refuse(row.Name, text,
             "liegt nicht zwischen " + std::to_string(row.Run.LowerValue) + " und " +
                 std::to_string(row.Run.UpperValue) + row.Run.Unit);
    read[static_cast<size_t>(row.Field)] = *value;
  }
  const auto of = [&read](TestParameter p) { return read[static_cast<size_t>(p)]; };

  TestInputs in;
  in.BeepTime = of(TestParameter::BeepTimeEdit).Number;
  in.PauseTime = of(TestParameter::PauseTimeEdit).Number;
  in.LevelStep = of(TestParameter::LevelStep).Number;
  in.LevelStart = of(TestParameter::LevelStart).Whole;
  in.TestTime = of(TestParameter::TestTimeEdit).Number;
  in.ReverseTarget = of(TestParameter::ReverseEdit).Whole;
  in.Period = in.BeepTime + in.PauseTime;
  // The trace's pixel step divides by the rounded test time, which the limits keep at 1 or more.
  in.TracePixelStep = static_cast<int32_t>(RoundHalfEven(300.0 * in.Period) / RoundHalfEven(in.TestTime));
  return in;
}

}  // namespace sonavel
