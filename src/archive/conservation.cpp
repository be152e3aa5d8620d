#include "archive/conservation.h"

#include <algorithm>
#include <cmath>

#include "core/regional.h"

namespace sonavel {

namespace {

// 29 CFR 1910.95 Appendix F, Tables F-1 (males) and F-2 (females): ages 20 (or younger) to 60
// (or older), values at 1000, 2000, 3000, 4000 and 6000 Hz.
constexpr std::array<int32_t, 5> AgeCorrectionFrequencies = {1000, 2000, 3000, 4000, 6000};
constexpr int32_t AgeTableFirst = 20;
constexpr int32_t AgeTableLast = 60;
using AgeTable = std::array<std::array<int8_t, 5>, AgeTableLast - AgeTableFirst + 1>;

constexpr AgeTable MaleAgeCorrection = {{
    {5, 3, 4, 5, 8},     {5, 3, 4, 5, 8},     {5, 3, 4, 5, 8},     {5, 3, 4, 6, 9},     {5, 3, 5, 6, 9},
    {5, 3, 5, 7, 10},    {5, 4, 5, 7, 10},    {5, 4, 6, 7, 11},    {6, 4, 6, 8, 11},    {6, 4, 6, 8, 12},
    {6, 4, 6, 9, 12},    {6, 4, 7, 9, 13},    {6, 5, 7, 10, 14},   {6, 5, 7, 10, 14},   {6, 5, 8, 11, 15},
    {7, 5, 8, 11, 15},   {7, 5, 9, 12, 16},   {7, 6, 9, 12, 17},   {7, 6, 9, 13, 17},   {7, 6, 10, 14, 18},
    {7, 6, 10, 14, 19},  {7, 6, 10, 14, 20},  {8, 7, 11, 16, 20},  {8, 7, 12, 16, 21},  {8, 7, 12, 17, 22},
    {8, 7, 13, 18, 23},  {8, 8, 13, 19, 24},  {8, 8, 14, 19, 24},  {9, 8, 14, 20, 25},  {9, 9, 15, 21, 26},
    {9, 9, 16, 22, 27},  {9, 9, 16, 23, 28},  {9, 10, 17, 24, 29}, {9, 10, 18, 25, 30}, {10, 10, 18, 26, 31},
    {10, 11, 19, 27, 32}, {10, 11, 20, 28, 34}, {10, 11, 21, 29, 35}, {10, 12, 22, 31, 36}, {11, 12, 22, 32, 37},
    {11, 13, 23, 33, 38},
}};

constexpr AgeTable FemaleAgeCorrection = {{
    {7, 4, 3, 3, 6},     {7, 4, 4, 4, 6},     {7, 4, 4, 4, 6},     {7, 5, 4, 4, 7},     {7, 5, 4, 4, 7},
    {8, 5, 4, 4, 7},     {8, 5, 5, 4, 8},     {8, 5, 5, 5, 8},     {8, 5, 5, 5, 8},     {8, 5, 5, 5, 9},
    {8, 6, 5, 5, 9},     {8, 6, 6, 5, 9},     {9, 6, 6, 6, 10},    {9, 6, 6, 6, 10},    {9, 6, 6, 6, 10},
    {9, 6, 7, 7, 11},    {9, 7, 7, 7, 11},    {9, 7, 7, 7, 12},    {10, 7, 7, 7, 12},   {10, 7, 8, 8, 12},
    {10, 7, 8, 8, 13},   {10, 8, 8, 8, 13},   {10, 8, 9, 9, 13},   {11, 8, 9, 9, 14},   {11, 8, 9, 9, 14},
    {11, 8, 10, 10, 15}, {11, 9, 10, 10, 15}, {11, 9, 10, 11, 16}, {12, 9, 11, 11, 16}, {12, 9, 11, 11, 16},
    {12, 10, 11, 12, 17}, {12, 10, 12, 12, 17}, {12, 10, 12, 13, 18}, {13, 10, 13, 13, 18}, {13, 11, 13, 14, 19},
    {13, 11, 14, 14, 19}, {13, 11, 14, 15, 20}, {13, 11, 15, 15, 20}, {14, 12, 15, 16, 21}, {14, 12, 16, 16, 21},
    {14, 12, 16, 17, 22},
}};

std::string Decimal(double v, char separator) { return FormatDecimal(std::nearbyint(v * 10) / 10, separator); }

}  // namespace

std::optional<std::array<int32_t, 5>> AgeCorrectionValues(PersonSex sex, int32_t age) {
  if (sex == PersonSex::Unknown) return std::nullopt;
  const AgeTable& table = sex == PersonSex::Male ? MaleAgeCorrection : FemaleAgeCorrection;
  const auto& row = table[std::clamp(age, AgeTableFirst, AgeTableLast) - AgeTableFirst];
  std::array<int32_t, 5> out{};
  for (size_t i = 0; i < out.size(); ++i) out[i] = row[i];
  return out;
}

int32_t AgeCorrectionBetween(PersonSex sex, int32_t baselineAge, int32_t currentAge, int32_t frequency) {
  const auto now = AgeCorrectionValues(sex, currentAge);
  const auto then = AgeCorrectionValues(sex, baselineAge);
  if (!now || !then) return 0;
  for (size_t i = 0; i < AgeCorrectionFrequencies.size(); ++i)
    if (AgeCorrectionFrequencies[i] == frequency) return (*now)[i] - (*then)[i];
  return 0;
}

int32_t AgeOn(const Date& birth, const Date& day) {
  int32_t age = day.Year - birth.Year;
  if (day.Month < birth.Month || (day.Month == birth.Month && day.Day < birth.Day)) --age;
  return age;
}

ConservationResult HearingConservation(const ConservationInput& in) {
  ConservationResult r;
  if (!in.Current || !in.Baseline) return r;
  const PatientFile& now = *in.Current;
  const PatientFile& base = *in.Baseline;
  r.AgeCorrected = in.AgeCorrection && in.Sex != PersonSex::Unknown && in.CurrentAge && in.BaselineAge;
  for (int32_t e = 0; e < EarCount; ++e) {
    EarConservation& ear = r.Ears[e];
    // Sums of whole decibels: a mean of 9.67 is 29 over three, below the 30 of a 10 dB mean.
    int32_t changeSum = 0, currentSum = 0;
    bool complete = true;
    for (int32_t slot : OshaShiftSlots) {
      if (!now.HasResult(e, slot) || !base.HasResult(e, slot)) {
        complete = false;
        break;
      }
      int32_t change = now.Threshold[e][slot] - base.Threshold[e][slot];
      if (r.AgeCorrected)
        change -= AgeCorrectionBetween(in.Sex, *in.BaselineAge, *in.CurrentAge, RecordSlotFrequency(in.Frequencies, slot));
      changeSum += change;
      currentSum += now.Threshold[e][slot];
    }
    if (complete) {
      ear.ShiftAverage = changeSum / 3.0;
      ear.CurrentAverage = currentSum / 3.0;
      ear.StandardThresholdShift = changeSum >= 3 * OshaShiftDb;
      ear.Recordable = ear.StandardThresholdShift && currentSum >= 3 * OshaRecordableDb;
    }
    for (int32_t slot = NioshFirstSlot; slot <= NioshLastSlot; ++slot)
      if (now.HasResult(e, slot) && base.HasResult(e, slot) &&
          now.Threshold[e][slot] - base.Threshold[e][slot] >= NioshShiftDb)
        ear.NioshFrequencies.push_back(RecordSlotFrequency(in.Frequencies, slot));
  }
  return r;
}

std::optional<Uuid> ChooseBaseline(const std::vector<TestSummary>& tests, const std::optional<Uuid>& marked,
                                   const Uuid& current) {
  size_t at = tests.size();
  for (size_t i = 0; i < tests.size(); ++i)
    if (tests[i].Id == current) at = i;
  if (at == tests.size()) return std::nullopt;
  if (marked) {
    if (*marked == current) return std::nullopt;
    for (size_t i = 0; i < at; ++i)
      if (tests[i].Id == *marked) return *marked;
  }
  if (at == 0) return std::nullopt;
  return tests[0].Id;
}

std::vector<std::string> ConservationLines(const ConservationResult& r, char sep) {
  std::vector<std::string> lines;
  const char* earNames[] = {"Links", "Rechts"};
  for (int32_t e = 0; e < EarCount; ++e) {
    const EarConservation& ear = r.Ears[e];
    std::string line = std::string(earNames[e]) + ": ";
    if (!ear.ShiftAverage) {
      line += "Verschiebung bei 2, 3 und 4 kHz nicht bestimmbar";
    } else {
      const double avg = *ear.ShiftAverage;
      line += "mittlere Verschiebung bei 2, 3 und 4 kHz " + std::string(avg > 0 ? "+" : "") + Decimal(avg, sep) +
              " dB – " + (ear.StandardThresholdShift ? "Standardschwellenverschiebung (OSHA)" : "keine Standardschwellenverschiebung");
      if (ear.Recordable)
        line += ", aufzeichnungspflichtig (Mittel " + Decimal(*ear.CurrentAverage, sep) + " dB HL)";
    }
    lines.push_back(line);
    if (ear.NioshShift()) {
      std::string hz;
      for (int32_t f : ear.NioshFrequencies) hz += (hz.empty() ? "" : ", ") + std::to_string(f);
      lines.push_back(std::string(earNames[e]) + ": NIOSH-Kriterium (15 dB oder mehr) bei " + hz + " Hz");
    }
  }
  lines.push_back(r.AgeCorrected ? "Mit Alterskorrektur nach OSHA Anhang F." : "Ohne Alterskorrektur.");
  return lines;
}

}  // namespace sonavel
