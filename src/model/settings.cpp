#include "model/settings.h"

#include "core/regional.h"
#include "model/frequencies.h"
#include "model/parameters.h"

namespace sonavel {

GraphColourSet DefaultGraphColours(Colour audiogramAreaColour, Colour mainWindowColour) {
  return {ColourNavy, ColourMaroon, ColourGrey, audiogramAreaColour, mainWindowColour, ColourBlue, ColourRed};
}

SettingsRecord::SettingsRecord() {
  for (const TestParameterRow& row : TestParameters) this->*row.Text = row.Default;
}

bool& FrequencyCheck(SettingsRecord& s, int32_t frequencySlot) {
  return s.*TestFrequencyOfSlot(frequencySlot).Check;
}

bool FrequencyCheck(const SettingsRecord& s, int32_t frequencySlot) {
  return s.*TestFrequencyOfSlot(frequencySlot).Check;
}

std::string& TestParameterText(SettingsRecord& s, TestParameter parameter) {
  return s.*TestParameterOf(parameter).Text;
}

const std::string& TestParameterText(const SettingsRecord& s, TestParameter parameter) {
  return s.*TestParameterOf(parameter).Text;
}

std::optional<double> ReadNumberText(NumberKind kind, std::string_view text) {
  if (kind == NumberKind::Decimal) return ParseDecimalEitherSeparator(text);
  if (const std::optional<int32_t> n = ParseWholeNumber(text)) return *n;
  return std::nullopt;
}

std::optional<double> ReadTestParameter(const SettingsRecord& s, TestParameter parameter) {
  return ReadNumberText(TestParameterOf(parameter).Run.Kind, TestParameterText(s, parameter));
}

double TestParameterOrDefault(const SettingsRecord& s, TestParameter parameter) {
  if (const std::optional<double> value = ReadTestParameter(s, parameter)) return *value;
  const TestParameterRow& row = TestParameterOf(parameter);
  return ReadNumberText(row.Run.Kind, row.Default).value_or(0);
}

bool ApplyRetestRule(SettingsRecord& s) {
  if (s.Retest) s.Check1000 = true;
  return !s.Retest;
}

}  // namespace sonavel
