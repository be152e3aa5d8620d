// The hearing test: the adaptive up/down staircase over the ears and flagged frequency slots, the
// trial run, the 1 kHz repeat, abort handling and the final messages, and the two commands that
// start runs (New Test and Retest).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "audio/output_watch.h"
#include "audio/tone_output.h"
#include "core/host.h"
#include "core/regional.h"
#include "hearingtest/catch_trials.h"
#include "hearingtest/sound.h"
#include "hearingtest/views.h"
#include "model/state.h"

namespace sonavel {

// The dialog the user can silence for good (text, caption, icon, buttons, value name) -> result.
using SuppressibleMessageFunction =
    std::function<int32_t(const std::string& text, const std::string& caption, MessageIcon icon,
                          uint32_t buttons, const std::string& valueName)>;

enum class RunOutcome {
  Completed,
  Aborted,  // by the operator, by closing a window, or by a device failure
  Refused,  // not started: invalid settings or a run already active
};

class TestProcedure {
 public:
  // The run plays through `output`; `sound` chooses its device, sets the mixer and reads the
  // response button.
  TestProcedure(AppState& state, Host& host, ToneOutput& output, TestSound& sound, TestWindowView& testWindow,
                MainWindowView& mainWindow, const RegionalFormat& regional);

  void SetSuppressibleMessage(SuppressibleMessageFunction f) { suppressibleMessage_ = std::move(f); }
  void SetObserver(RunObserver* observer) { observer_ = observer; }
  RunObserver* Observer() const { return observer_; }
  // The watch over the playback chain: checked before a run and at every poll of a run; the
  // run's own level changes are bracketed for it. nullptr: nothing is watched.
  void SetOutputWatch(OutputWatch* watch) { watch_ = watch; }

  // The places of the silent presentations come from this seed on (by default from the
  // system's entropy, so that no two runs share them); the simulator and the tests fix it.
  void SetCatchTrialSeed(uint64_t seed) { catchTrials_.Seed(seed); }

  // One run over the flagged slots with the settings as they are now. AutoRetest marks a pass
  // of the retest command: no instruction prompt before it. A run without AutoRetest starts a
  // new Record(), a pass adds to it.
  RunOutcome RunTest(TestProperties AliasProps, bool AutoRetest);

  // The New Test command, with the automatic retest when the settings ask for it. The settings
  // it reads are those at its start, for the test and its retest passes alike. A completed test
  // leaves its record in AppState::LastRun, and a run whose answers cannot be trusted says so.
  void NewTest1Click();
  // The Retest command: repeats passes over the outlier slots until none is left or a pass is
  // aborted. Its presentations are added to AppState::LastRun when the audiogram has one.
  void Retest1Click();

  bool Running() const { return state_.Run.Active; }
  // How many runs have completed so far: a command that raised it kept a measurement.
  int64_t CompletedRuns() const { return completedRuns_; }
  // Every presentation of the latest command (or of the latest RunTest and its passes).
  const RunRecord& Record() const { return record_; }

 private:
  // What one run keeps to itself: its flags and inputs, the staircase of the current slot and
  // how the run stopped.
  struct RunLocals;

  // How a presentation went.
  enum class Presented { Played, OutputFailed, ButtonHeld };
  // What the polls of one presentation saw.
  struct Polls;

  RunOutcome Run(TestProperties props, bool autoRetest, const SettingsRecord& settings, int32_t pass);

  // The steps of a run, in their order.
  void StartRun(RunLocals& run);
  bool PrepareTrialRun(RunLocals& run);
  void PromptForTest(RunLocals& run);
  void PrepareOutput(RunLocals& run);
  void RunEars(RunLocals& run);
  void RunSlotsOfEar(RunLocals& run);
  bool RunSlot(RunLocals& run);
  void StartSlot(RunLocals& run);
  Presented PresentUntilSlotEnds(RunLocals& run);
  Presented PresentTone(RunLocals& run);
  Presented PresentSilence(RunLocals& run);
  Presented Play(RunLocals& run, bool silent, double level);
  void Keep(RunLocals& run, bool silent, double level, const Polls& polls, bool interrupted);
  bool HeldThrough(RunLocals& run, const Polls& polls);
  void TracePresentation(const RunLocals& run, double level);
  bool ReversalEvent(const RunLocals& run) const;
  void RecordReversal(RunLocals& run);
  bool SlotEnds(const RunLocals& run) const;
  bool TimeUp(const RunLocals& run) const;
  void EvaluateSlot(RunLocals& run);
  bool EndTrialRun(RunLocals& run);
  RunOutcome EndRun(RunLocals& run);
  void ReportOutputFailure(const RunLocals& run);
  void EndAbortedRun(const RunLocals& run);
  void EndCompletedRun(const RunLocals& run);

  void ReadKeyboard(ResponseSource source);
  void WaitForRelease(ResponseSource source);
  void StartOnRelease(RunLocals& run);
  bool WaitForTone(ResponseSource source, double onset, Polls& polls);
  void DrawTraceTo(int32_t presentation, int32_t y);
  // True once the watch has seen the playback chain change; the change is kept for the message.
  bool OutputChanged();
  void RetestPasses(bool checkOutput, const SettingsRecord& settings, int32_t firstPass);
  // After a command: a run whose answers cannot be trusted says so before its results are read.
  void TellUnreliable(const SettingsRecord& settings);

  AppState& state_;
  Host& host_;
  ToneOutput& output_;
  TestSound& sound_;
  TestWindowView& testWindow_;
  MainWindowView& mainWindow_;
  const RegionalFormat& regional_;
  SuppressibleMessageFunction suppressibleMessage_;
  RunObserver* observer_ = nullptr;
  OutputWatch* watch_ = nullptr;
  std::string outputChange_;
  int64_t completedRuns_ = 0;
  CatchTrialSchedule catchTrials_;
  RunRecord record_;
};

// The test window's button and its close: both ask the running test to stop.
inline void RequestAbort(AppState& state) { state.AbortRequested = true; }
// The main window's close: the run stops and stays stopped.
inline void RequestClose(AppState& state) {
  state.Closing = true;
  state.AbortRequested = true;
}

// Texts of the run.
constexpr const char* TrialStartText =
    "Bitte bereiten Sie die Testperson vor und starten die Übungsphase mit OK";
constexpr const char* TestStartText =
    "Bitte bereiten Sie die Testperson vor und starten den Test mit OK. Falls Sie sich selbst testen, "
    "drücken Sie "
    "bitte jetzt den Reaktionstaster. Beim Loslassen startet der eigentliche Test sofort.";
constexpr const char* AbortedText = "Testprozedur unterbrochen!";
constexpr const char* CompletedText = "Test procedure completed!";
constexpr const char* RetestRecommendedText =
    "Test procedure completed! Retest recommended for the following frequencies: ";
constexpr const char* CalibrateFirstText =
    "Das Audiometer muß zunächst kalibriert werden. Möchten Sie detailierte Informationen zur Kalibrierung?";
constexpr const char* InstructionsQuestionText =
    "Soll eine Bedienungsanleitung für die Testperson angezeigt werden?";
constexpr const char* CancelCaption = "Abbrechen";
// Follows the watch's sentence when a change of the playback chain ends a run.
constexpr const char* OutputChangedText = "Die laufende Messung ist damit ungültig.";
// A button down at every poll of this many whole presentations in a row (tone and pause) is
// stuck or held: no one answers tones that way, and it would walk the staircase down without
// bound. At the usual second of tone and second of pause that is 8 s without letting go.
constexpr int32_t HeldPresentationsToStop = 4;
constexpr const char* ButtonHeldText =
    "Der Reaktionstaster war während mehrerer Töne und Pausen ununterbrochen gedrückt: Er klemmt oder "
    "wird festgehalten (die STRG-Taste etwa durch einen Gegenstand auf der Tastatur). So gemessene "
    "Hörschwellen wären wertlos; was dieser Test gemessen hat, ist verworfen. Bitte prüfen Sie den "
    "Reaktionstaster und starten Sie den Test neu.";
// The wait for the button's release before the measured test ends after this long: a listener
// testing himself lets go within seconds, a stuck button never. The test then starts, and a
// button still down ends it by the rule above.
constexpr double ReleaseWaitSeconds = 30;
// A tone interrupted on its way out is played again; this many interruptions in a row end the
// run as a failure of the output.
constexpr int32_t MaxTonesInterrupted = 4;
constexpr const char* TonesInterruptedText =
    "Der Ton wurde mehrmals hintereinander auf dem Weg zum Kopfhörer unterbrochen (die Tonausgabe "
    "lief leer).";

// The title of the test window for an ear and frequency slot.
std::string TestWindowTitle(int32_t ear, int32_t frequencySlot, int32_t frequency);

}  // namespace sonavel
