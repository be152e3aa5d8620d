// What a clinician reads off an audiogram beyond the system's category: the four-frequency
// pure-tone average of each ear, the WHO grade of the better ear, the mark of a one-sided or
// asymmetric loss, and the change against an earlier audiogram of the same person.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/audiogram.h"

namespace sonavel {

// The record slots of the average: 500, 1000 (the first measurement, not the repeat), 2000 and
// 4000 Hz.
inline constexpr std::array<int32_t, 4> Pta4RecordSlots = {2, RecordSlot1000, 6, 8};

// The mean threshold of the four slots in dB HL; empty when any of them has no result.
std::optional<double> Pta4(const PatientFile& audiogram, int32_t ear);

// The grades of the WHO's World report on hearing (2021), by the better ear's average.
enum class WhoGrade { NoLoss, Mild, Moderate, ModeratelySevere, Severe, Profound, Complete };

// < 20 no loss, 20 to < 35 mild, 35 to < 50 moderate, 50 to < 65 moderately severe, 65 to < 80
// severe, 80 to < 95 profound, 95 and above complete.
WhoGrade WhoGradeOf(double pta);
// The grade's German name ("leichtgradig") and its English key ("mild") for JSON.
std::string WhoGradeName(WhoGrade grade);
std::string WhoGradeKey(WhoGrade grade);
// The grade of a key; nullopt for a text that is no grade's key.
std::optional<WhoGrade> WhoGradeOfKey(const std::string& key);

// The difference between the ears that marks a one-sided or asymmetric loss, with the better ear
// still below the grade "mild".
constexpr double AsymmetryDifference = 15;

struct HearingGrade {
  std::array<std::optional<double>, EarCount> Pta{};
  // The better ear (the lower average); empty unless both ears have an average.
  std::optional<int32_t> BetterEar;
  std::optional<WhoGrade> Grade;
  bool Asymmetric = false;
};

HearingGrade GradeOf(const PatientFile& audiogram);

// The results window's and the report's lines, in the user's number format: the averages, the
// grade, and the asymmetry mark when it holds.
std::vector<std::string> GradeLines(const HearingGrade& grade, char decimalSeparator);

// ---------------------------------------------------------------------------------------------
// The comparison with an earlier audiogram: per ear and measured record slot (0..10) the
// current threshold minus the earlier one, where both have a result.

using ThresholdChanges = std::array<std::array<std::optional<int32_t>, MeasuredSlotCount>, EarCount>;

// A standard threshold shift: the average change at 2000, 3000 and 4000 Hz of one ear is 10 dB
// or more worse. A single frequency that changed by 15 dB or more either way is marked too.
inline constexpr std::array<int32_t, 3> ShiftRecordSlots = {6, 7, 8};
constexpr double StandardShift = 10;
constexpr int32_t MarkedChange = 15;

struct AudiogramComparison {
  ThresholdChanges Change{};
  // The mean change of the shift slots per ear; empty when one of them lacks a result.
  std::array<std::optional<double>, EarCount> ShiftAverage{};
  std::array<bool, EarCount> StandardThresholdShift{};
  // (ear, record slot) of every change of MarkedChange dB or more, left ear first.
  std::vector<std::pair<int32_t, int32_t>> Marked;
};

AudiogramComparison Compare(const PatientFile& current, const PatientFile& earlier);

// A change in dB as the comparison writes it: "+5" (worse), "0", "-3".
std::string ChangeText(int64_t change);

// The lines of the comparison for the results window and the report: the earlier test's date,
// the threshold shift per ear and the marked frequencies.
std::vector<std::string> ComparisonLines(const AudiogramComparison& comparison, const PatientFile& earlier,
                                         const FrequencyTableType& table, char decimalSeparator);

// Whether two persons' names differ (first and last name, compared as written without blanks
// around them): a comparison then asks first.
bool OtherPerson(const std::string& firstName, const std::string& lastName, const std::string& otherFirstName,
                 const std::string& otherLastName);

}  // namespace sonavel
