// Hearing conservation beside the comparison: the standard threshold shift against the person's
// baseline (OSHA 29 CFR 1910.95), the "recordable" mark (29 CFR 1904.10), the NIOSH criterion,
// OSHA's optional age correction (Appendix F, its tables for men and women) and the rule that
// chooses the baseline.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive_record.h"
#include "model/audiogram.h"

namespace sonavel {

// The record slots of the shift: 2000, 3000 and 4000 Hz.
inline constexpr std::array<int32_t, 3> OshaShiftSlots = {6, 7, 8};
// The NIOSH criterion looks at 500 to 6000 Hz: record slots 2 (500 Hz) to 9 (6000 Hz).
constexpr int32_t NioshFirstSlot = 2;
constexpr int32_t NioshLastSlot = 9;
// An average change of 10 dB or more is a shift; a recordable one also has a current average of
// 25 dB HL or more in that ear; NIOSH: 15 dB or more at any one frequency.
constexpr int32_t OshaShiftDb = 10;
constexpr int32_t OshaRecordableDb = 25;
constexpr int32_t NioshShiftDb = 15;

// Appendix F: the age correction in dB at 1000, 2000, 3000, 4000 and 6000 Hz for an age (20 and
// younger count as 20, 60 and older as 60). nullopt for a sex the tables do not cover.
std::optional<std::array<int32_t, 5>> AgeCorrectionValues(PersonSex sex, int32_t age);
// The correction of one frequency between two ages (the later age's value less the earlier's);
// 0 for frequencies the tables do not list.
int32_t AgeCorrectionBetween(PersonSex sex, int32_t baselineAge, int32_t currentAge, int32_t frequency);

// Whole years of age on a day.
int32_t AgeOn(const Date& birth, const Date& day);

struct EarConservation {
  // The mean change at 2000, 3000 and 4000 Hz (after the age correction when it applies); none
  // when one of them lacks a result in either test.
  std::optional<double> ShiftAverage;
  bool StandardThresholdShift = false;
  // The current mean at 2000, 3000 and 4000 Hz (never age-corrected).
  std::optional<double> CurrentAverage;
  bool Recordable = false;
  // The frequencies (Hz) with a change of NioshShiftDb or more, ascending.
  std::vector<int32_t> NioshFrequencies;
  bool NioshShift() const { return !NioshFrequencies.empty(); }
};

struct ConservationResult {
  std::array<EarConservation, EarCount> Ears{};
  bool AgeCorrected = false;
  bool AnyShift() const { return Ears[0].StandardThresholdShift || Ears[1].StandardThresholdShift; }
  bool AnyRecordable() const { return Ears[0].Recordable || Ears[1].Recordable; }
  bool AnyNiosh() const { return Ears[0].NioshShift() || Ears[1].NioshShift(); }
};

struct ConservationInput {
  const PatientFile* Current = nullptr;
  const PatientFile* Baseline = nullptr;
  FrequencyTableType Frequencies{};
  // The age correction is applied when asked for and the sex and both ages are known.
  bool AgeCorrection = false;
  PersonSex Sex = PersonSex::Unknown;
  std::optional<int32_t> CurrentAge;
  std::optional<int32_t> BaselineAge;
};

ConservationResult HearingConservation(const ConservationInput& input);

// The baseline of a test among a person's tests (any order): the one the user marked, when it
// is another test taken no later than this one; otherwise the earliest test before this one.
// None when this test is itself the earliest (or the marked one).
std::optional<Uuid> ChooseBaseline(const std::vector<TestSummary>& tests, const std::optional<Uuid>& marked,
                                   const Uuid& current);

// The lines shown beside the comparison: per ear the shift, the recordable mark and the NIOSH
// frequencies, and whether the age correction was applied.
std::vector<std::string> ConservationLines(const ConservationResult& result, char decimalSeparator);

}  // namespace sonavel
