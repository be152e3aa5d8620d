// The program's state object: the single records and flags that cross subsystems. The
// application owns one and passes it by reference; tests build a fresh one per case.
#pragma once

#include <array>
#include <optional>
#include <cstdint>
#include <string>

#include "model/calibration_data.h"
#include "core/date_time.h"
#include "model/audiogram.h"
#include "model/settings.h"
#include "model/frequencies.h"
#include "model/run_record.h"

namespace sonavel {

constexpr int32_t TraceHistorySize = 201;

// The personal-data fields of the main window, as plain values.
struct PersonalData {
  std::string LastName;          // txtLastName
  std::string FirstName;         // txtFirstName
  std::string ReferenceNumber;   // txtReferenceNumber
  std::string Organisation;      // txtOrganisation
  Date DateOfBirth{1960, 1, 1};  // dtpDOB
  std::string Comment;           // txtComment

  friend bool operator==(const PersonalData&, const PersonalData&) = default;
};

// The channel gains of an ear: 1/0 for the left ear, 0/1 for the right.
struct ChannelGains {
  int32_t Left = 0;
  int32_t Right = 0;
};
constexpr ChannelGains ChannelGainsOfEar(int32_t ear) {
  return ear == 0 ? ChannelGains{1, 0} : ChannelGains{0, 1};
}

// The run-time values of a test; they mean something only while a run is active or just ended.
struct TestRunState {
  // A run is going on: nothing may change its devices, its calibration or its audiogram until
  // it ends (the commands that would are refused and their menu items disabled).
  bool Active = false;
  int32_t CurrentEar = 0;
  int32_t PresentationCount = 0;
  int32_t TracePixelStep = 0;
  std::array<int32_t, TraceHistorySize> TraceHistory{};
  double CurrentLevel = 0;
  bool ButtonPressed = false;
  int32_t LeftChannelGain = 0;
  int32_t RightChannelGain = 0;
};

// Which calibration the current audiogram was measured with, as far as the program knows: an
// audiogram file does not record it.
enum class MeasuredCalibration {
  NotRecorded,  // opened from a file or cleared by New
  Loaded,       // measured by a New Test of this program with the calibration loaded now
  Earlier,      // measured by this program, wholly or in part with a calibration loaded before
  Kept,         // opened from the archive, which kept the calibration it was measured with
};

// An earlier audiogram that the current one is compared with ("Vergleichen mit ...").
struct EarlierAudiogram {
  PatientFile Audiogram;
  PersonalData Personal;
  std::string FileName;
};

struct AppState {
  // Results.
  PatientFile CurrentAudiogram;
  bool ResultsPresent = false;
  FrequencyTableType FrequencyTable = DefaultFrequencyTable;
  PersonalData Personal;
  // Set by the comparison command; New and Open end it.
  std::optional<EarlierAudiogram> Comparison;
  // What the run that measured the current audiogram recorded; none for an audiogram opened
  // from a file or cleared by New.
  std::optional<RunRecord> LastRun;

  // Settings and calibration.
  SettingsRecord Settings;
  CalibrationTable CalibrationData{};
  bool CalibrationLoaded = false;
  // Set by a completed New Test; a calibration taken into use afterwards makes it Earlier, New
  // and Open make it NotRecorded.
  MeasuredCalibration MeasuredWith = MeasuredCalibration::NotRecorded;
  // The calibration the archive kept with the test that is open (MeasuredWith == Kept).
  std::optional<CalibrationHeader> KeptCalibration;
  // The archive's identifier of the test the current audiogram is ("" for none): a test opened
  // from the archive, or the run the archive has just kept.
  std::string ArchiveTestId;

  // Shell.
  std::string CommandLine;  // every argument followed by one blank
  bool UseEndpointVolume = false;

  // Set when the main window closes or a run is asked to stop; stays set after an aborted run
  // until the next run starts.
  bool AbortRequested = false;
  // Set when the main window closes: the program is ending, so a running test stops at the end
  // of the current presentation and asks nothing further (no start of the measured test).
  bool Closing = false;
  TestRunState Run;
};

// A calibration goes into use (a file read, a calibration by ear accepted): what the current
// audiogram holds was measured with another one.
inline void TakeCalibrationIntoUse(AppState& state) {
  state.CalibrationLoaded = true;
  if (state.MeasuredWith == MeasuredCalibration::Loaded) state.MeasuredWith = MeasuredCalibration::Earlier;
}

inline void SelectEarChannel(AppState& state, int32_t ear) {
  const ChannelGains gains = ChannelGainsOfEar(ear);
  state.Run.LeftChannelGain = gains.Left;
  state.Run.RightChannelGain = gains.Right;
}

}  // namespace sonavel
