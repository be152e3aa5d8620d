#include "model/settings.h"

#include "model/frequencies.h"

namespace sonavel {

GraphColourSet DefaultGraphColours(Colour audiogramAreaColour, Colour mainWindowColour) {
  return {ColourNavy, ColourMaroon, ColourGrey, audiogramAreaColour, mainWindowColour, ColourBlue, ColourRed};
}

namespace {
using S = SettingsRecord;
constexpr std::array<std::string S::*, TestParameterCount> ParameterTexts = {
    &S::BeepTimeEdit, &S::PauseTimeEdit, &S::LevelStep, &S::LevelStart, &S::TestTimeEdit, &S::ReverseEdit};
}  // namespace

bool& FrequencyCheck(SettingsRecord& s, int32_t frequencySlot) {
  return s.*TestFrequencyOfSlot(frequencySlot).Check;
}

bool FrequencyCheck(const SettingsRecord& s, int32_t frequencySlot) {
  return s.*TestFrequencyOfSlot(frequencySlot).Check;
}

std::string& TestParameterText(SettingsRecord& s, TestParameter parameter) {
  return s.*ParameterTexts[static_cast<size_t>(parameter)];
}

const std::string& TestParameterText(const SettingsRecord& s, TestParameter parameter) {
  return s.*ParameterTexts[static_cast<size_t>(parameter)];
}

bool ApplyRetestRule(SettingsRecord& s) {
  if (s.Retest) s.Check1000 = true;
  return !s.Retest;
}

}  // namespace sonavel
