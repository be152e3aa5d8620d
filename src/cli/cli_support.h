// What the file and settings commands share: the regional profile, the clock, a fresh state as
// at start-up, and reading the input files with the system's own refusals turned into bad-input
// errors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "calibration/calibration_file.h"
#include "cli/cli.h"
#include "core/date_time.h"
#include "core/regional.h"
#include "model/run_record.h"
#include "model/state.h"

namespace sonavel::cli {

constexpr const char* LocaleHelp =
    "  --locale de_DE|en_US  regional profile for dates (default: from LC_ALL, then LC_TIME;\n"
    "                        de_DE when neither names one of the two)\n";

// --locale, else the environment's LC_ALL, then LC_TIME ("en_US.UTF-8" counts as en_US),
// else de_DE. An unknown --locale is a UsageError.
RegionalFormat RegionalFromOptions(const Options& options);

// The local date and time of the machine.
LocalDateTime LocalNow();
// --today YYYY-MM-DD (at midnight), else the local date and time.
LocalDateTime ClockFromOptions(const Options& options);
// --start YYYY-MM-DD [HH:MM] (midnight without a time), else the local date and time.
LocalDateTime StartFromOptions(const Options& options);

// How `results` and `report` judge an audiogram: whether thresholds computed for a file without
// a threshold section leave out the first reversal, and the reversals an accurate result needs.
inline const std::set<std::string> AnalysisOptionNames = {"reject-first", "min-reversals"};
constexpr const char* AnalysisHelp =
    "  --reject-first on|off  leave the first reversal out of thresholds computed for a file\n"
    "                         without a threshold section (default on)\n"
    "  --min-reversals N      reversals a result needs to count as accurate (default 6)\n";
// Puts --reject-first and --min-reversals into the settings (Reject1st, ReverseEdit); a value that
// is not on/off or not a whole number is a UsageError.
void ApplyAnalysisOptions(const Options& options, SettingsRecord& settings);
// The value options of a command together with AnalysisOptionNames.
std::set<std::string> WithAnalysisOptions(std::set<std::string> valueOptions);

// A state as at start-up: five empty personal texts, date of birth 1 January 1960, the default
// settings, no results and no calibration.
inline AppState FreshState() { return AppState{}; }

// Reads an audiogram file into the state (dates of birth with a two-digit year completed from
// `now`); a refused file is a UsageError with the system's text.
void ReadAudiogramInput(const std::string& file, AppState& state, const RegionalFormat& regional,
                        const LocalDateTime& now);
// Reads an earlier audiogram for a comparison; a refused file is a UsageError.
EarlierAudiogram ReadEarlierAudiogramInput(const std::string& file, const RegionalFormat& regional,
                                           const LocalDateTime& now, bool Reject1st);
// Reads a calibration file into the state and header; a refused file is a UsageError.
void ReadCalibrationInput(const std::string& file, AppState& state, CalibrationHeader& header);

// The same file (by device and inode), or, for names not made yet (two outputs of one command),
// the same place.
bool SamePlace(const std::string& a, const std::string& b);

// Refuses, before anything is written, an output that is one of the inputs: the same file by
// device and inode, under any name or link. Replacing it would lose the input the output is made
// from. A UsageError naming the option.
void RefuseOutputOverInput(const std::string& option, const std::string& out,
                           const std::vector<std::string>& inputs);

// Runs a write; a failure of the file system is a RunError (exit status 1).
template <typename Write>
void WriteOutput(Write write) {
  try {
    write();
  } catch (const std::exception& e) {
    throw RunError(e.what());
  }
}

// A JSON number for a double; the non-finite ones, which JSON cannot hold, as the strings
// "NaN", "Infinity" and "-Infinity".
std::string JsonDouble(double value);

// A JSON array of whole numbers: "[1, 2, 3]".
std::string JsonInts(const int32_t* values, size_t count);

// The reliability of a run as one object {verdict, falseAlarmRate, catchTrials,
// catchTrialResponses, heldAtOnset, tooFast, crossHearing: [{ear, frequency}], reasons}; "null"
// for an audiogram without a recorded run.
std::string JsonReliability(const Reliability* reliability);
// Cross-hearing marks as an array of {ear: "left"|"right", frequency}.
std::string JsonCrossHearing(const std::vector<CrossHearingMark>& marks);

// Entries 1..11 of both ears as two arrays (left, right) of 11 objects {WaveLevel, MasterLevel,
// GainLevel, LevelOffset}, the shape cal-make reads.
std::string JsonCalibrationEntries(const CalibrationTable& table);

}  // namespace sonavel::cli
