// The eleven test frequencies, one row each: the frequency table, the settings' check boxes and
// their captions, the key's values and the simulated listener all read this table.
#pragma once

#include <array>
#include <cstdint>

#include "model/audiogram.h"
#include "model/settings.h"

namespace sonavel {

struct TestFrequency {
  int32_t Slot;                 // frequency slot 1..11; record slot Slot - 1
  int32_t Hz;
  const char* Caption;          // the settings dialog's check box: "1.5 kHz"
  const char* FieldName;        // the check box and its field: "Check1500"
  bool SettingsRecord::*Check;  // that field: the slot is tested
  const char* ValueName;        // the field's value in the settings key: "Test 1500Hz"
};

// In frequency-slot order.
inline constexpr std::array<TestFrequency, MeasuredSlotCount> TestFrequencies = {{
    {1, 125, "125 Hz", "Check125", &SettingsRecord::Check125, "Test 125Hz"},
    {2, 250, "250 Hz", "Check250", &SettingsRecord::Check250, "Test 250Hz"},
    {3, 500, "500 Hz", "Check500", &SettingsRecord::Check500, "Test 500Hz"},
    {4, 750, "750 Hz", "Check750", &SettingsRecord::Check750, "Test 750Hz"},
    {5, 1000, "1 kHz", "Check1000", &SettingsRecord::Check1000, "Test 1000Hz"},
    {6, 1500, "1.5 kHz", "Check1500", &SettingsRecord::Check1500, "Test 1500Hz"},
    {7, 2000, "2 kHz", "Check2000", &SettingsRecord::Check2000, "Test 2000Hz"},
    {8, 3000, "3 kHz", "Check3000", &SettingsRecord::Check3000, "Test 3000Hz"},
    {9, 4000, "4 kHz", "Check4000", &SettingsRecord::Check4000, "Test 4000Hz"},
    {10, 6000, "6 kHz", "Check6000", &SettingsRecord::Check6000, "Test 6000Hz"},
    {11, 8000, "8 kHz", "Check8000", &SettingsRecord::Check8000, "Test 8000Hz"},
}};

constexpr bool TestFrequencySlotsInOrder() {
  for (int32_t i = 0; i < MeasuredSlotCount; ++i)
    if (TestFrequencies[i].Slot != i + 1) return false;
  return true;
}
static_assert(TestFrequencySlotsInOrder(), "row i is frequency slot i + 1");
static_assert(TestFrequencies[Slot1000 - 1].Hz == 1000, "Slot1000 names the 1 kHz row");

// The row of frequency slot 1..11; other slots throw std::out_of_range.
const TestFrequency& TestFrequencyOfSlot(int32_t frequencySlot);

// The frequency table at start: slot 0 has no frequency of its own until a trial run writes the
// frequency it practises at; slot 12 repeats the 1 kHz measurement.
constexpr FrequencyTableType MakeDefaultFrequencyTable() {
  FrequencyTableType table{};
  for (const TestFrequency& f : TestFrequencies) table[f.Slot] = f.Hz;
  table[RepeatSlot] = table[Slot1000];
  return table;
}
inline constexpr FrequencyTableType DefaultFrequencyTable = MakeDefaultFrequencyTable();

}  // namespace sonavel
