#include "model/frequencies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>
#include <string>

namespace sonavel {
namespace {

// Each row's names follow from its frequency; a row that names another row's field or value
// would load, store or tick the wrong frequency.
TEST(TestFrequencies, EachRowNamesItsOwnFieldValueAndCaption) {
  const char* captions[] = {"125 Hz", "250 Hz", "500 Hz", "750 Hz", "1 kHz", "1.5 kHz",
                            "2 kHz",  "3 kHz",  "4 kHz",  "6 kHz",  "8 kHz"};
  std::vector<bool SettingsRecord::*> members;
  for (int32_t i = 0; i < MeasuredSlotCount; ++i) {
    const TestFrequency& f = TestFrequencies[i];
    const std::string hz = std::to_string(f.Hz);
    EXPECT_EQ(f.FieldName, "Check" + hz);
    EXPECT_EQ(f.ValueName, "Test " + hz + "Hz");
    EXPECT_STREQ(f.Caption, captions[i]);
    EXPECT_EQ(&TestFrequencyOfSlot(f.Slot), &f);
    EXPECT_EQ(std::count(members.begin(), members.end(), f.Check), 0) << hz;
    members.push_back(f.Check);

    SettingsRecord s;
    s.*f.Check = !(s.*f.Check);
    EXPECT_NE(FrequencyCheck(s, f.Slot), FrequencyCheck(SettingsRecord{}, f.Slot)) << hz;
  }
  EXPECT_EQ(members.size(), size_t{MeasuredSlotCount});
  EXPECT_THROW(TestFrequencyOfSlot(TrialSlot), std::out_of_range);
  EXPECT_THROW(TestFrequencyOfSlot(RepeatSlot), std::out_of_range);
}

}  // namespace
}  // namespace sonavel
