#include "hearingtest/procedure.h"

#include <algorithm>
#include <optional>
#include <random>
#include <utility>

#include "core/error.h"
#include "core/rounding.h"
#include "hearingtest/graph.h"
#include "hearingtest/inputs.h"
#include "results/reliability.h"
#include "results/analysis.h"
#include "results/results_summary.h"

namespace sonavel {

namespace {

constexpr int32_t PollMilliseconds = 50;
// The clock's sums of 50 ms steps are not exact: a slot whose presentations took exactly its
// time ends then, not one presentation later.
constexpr double ClockTolerance = 1e-6;
constexpr int32_t HelpCalibration = 11;
constexpr int32_t HelpInstructions = 14;

// Clears a flag for the time of a scope, whatever way the scope is left.
class RunningGuard {
 public:
  explicit RunningGuard(bool& flag) : flag_(flag) { flag_ = true; }
  ~RunningGuard() { flag_ = false; }

 private:
  bool& flag_;
};

// The larger of the ranges of the odd and of the even entries first..n, each range starting from
// a maximum of -100 and a minimum of 100.
int32_t SpreadOf(const ReverseRow& row, int32_t first, int32_t n) {
  int32_t oddMax = -100, oddMin = 100, evenMax = -100, evenMin = 100;
  for (int32_t k = first; k <= n; ++k) {
    if (k % 2 == 1) {
      oddMax = std::max(oddMax, row[k]);
      oddMin = std::min(oddMin, row[k]);
    } else {
      evenMax = std::max(evenMax, row[k]);
      evenMin = std::min(evenMin, row[k]);
    }
  }
  return std::max(oddMax - oddMin, evenMax - evenMin);
}

uint64_t EntropySeed() {
  try {
    std::random_device device;
    return (uint64_t{device()} << 32) ^ device();
  } catch (const std::exception&) {
    return 0x5DEECE66Dull;
  }
}

int32_t LastPass(const RunRecord& record) {
  int32_t pass = 0;
  for (const PresentationRecord& p : record.Presentations) pass = std::max(pass, p.Pass);
  return pass;
}

}  // namespace

std::string TestWindowTitle(int32_t ear, int32_t frequencySlot, int32_t frequency) {
  const std::string hz = std::to_string(frequency);
  if (ear == 0 && frequencySlot == TrialSlot) return "Audiogramm - Probelauf linkes Ohr bei " + hz + " Hz ";
  if (ear == 0 && frequencySlot == RepeatSlot) return "Audiogramm - Testwiederholung bei 1000 Hz ";
  if (ear == 0) return "Audiogramm - Hörtest linkes Ohr bei " + hz + " Hz ";
  return "Audiogramm - Hörtest rechtes Ohr bei " + hz + " Hz ";
}

TestProcedure::TestProcedure(AppState& state, Host& host, ToneOutput& output, TestSound& sound,
                             TestWindowView& testWindow, MainWindowView& mainWindow, const RegionalFormat& regional)
    : state_(state),
      host_(host),
      output_(output),
      sound_(sound),
      testWindow_(testWindow),
      mainWindow_(mainWindow),
      regional_(regional),
      catchTrials_(EntropySeed()) {}

void TestProcedure::ReadKeyboard(ResponseSource source) {
  // The key events say what reached the program's windows; the keyboard itself says what is
  // down, also a CTRL pressed while a box had the keyboard (the listener testing himself holds
  // it while he clicks OK).
  if (source != ResponseSource::CtrlKey) return;
  if (const std::optional<bool> down = host_.ControlKeyDown()) state_.Run.ButtonPressed = *down;
}

void TestProcedure::WaitForRelease(ResponseSource source) {
  const double start = host_.MonotonicSeconds();
  do {
    host_.ProcessMessages();
    host_.Sleep(PollMilliseconds);
    ReadKeyboard(source);
    sound_.PollResponse(source);
  } while (state_.Run.ButtonPressed && testWindow_.Visible() &&
           host_.MonotonicSeconds() - start < ReleaseWaitSeconds);
}

// What the polls of one presentation saw of the button.
struct TestProcedure::Polls {
  int32_t count = 0;
  bool down = false;        // at some poll: the presentation counts as heard
  bool alwaysDown = true;   // at every poll
  bool downAtOnset = false;  // at the first poll, right after the buffer went out
  int32_t responseMs = -1;  // onset to the first poll that saw the button go down

  void Add(bool pressed, double sinceOnset) {
    if (count == 0)
      downAtOnset = pressed;
    else if (pressed && !previous_ && responseMs < 0)
      responseMs = RoundHalfEven32(sinceOnset * 1000.0);
    down = down || pressed;
    alwaysDown = alwaysDown && pressed;
    previous_ = pressed;
    ++count;
  }

 private:
  bool previous_ = false;
};

bool TestProcedure::WaitForTone(ResponseSource source, double onset, Polls& polls) {
  while (true) {
    ReadKeyboard(source);
    polls.Add(sound_.PollResponse(source), host_.MonotonicSeconds() - onset);
    host_.ProcessMessages();
    // Up to the next poll, or less when the device says the buffer has played out.
    output_.WaitToneDone(PollMilliseconds);
    if (OutputChanged()) return false;
    if (output_.ToneDone()) return !output_.Failed();
  }
}

bool TestProcedure::OutputChanged() {
  if (!watch_ || !outputChange_.empty()) return !outputChange_.empty();
  outputChange_ = watch_->Change();
  return !outputChange_.empty();
}

void TestProcedure::DrawTraceTo(int32_t presentation, int32_t y) {
  // The history holds 201 points; later points of a slot are neither kept nor drawn.
  if (presentation < 1 || presentation >= TraceHistorySize) return;
  Canvas& graph = testWindow_.Graph();
  graph.MoveTo(TraceX(presentation - 1, state_.Run.TracePixelStep),
               state_.Run.TraceHistory[presentation - 1]);
  graph.LineTo(TraceX(presentation, state_.Run.TracePixelStep), y);
  state_.Run.TraceHistory[presentation] = y;
}

// What a run keeps to itself. The level, the presentation count and the trace history live in
// the state object, where the test window's repaint and the sound read them; the rest is here.
struct TestProcedure::RunLocals {
  RunLocals(const TestProperties& flags, bool autoRetest, const SettingsRecord& s, const TestInputs& inputs,
            int32_t passNumber)
      : props(flags), autoRetest(autoRetest), settings(s), in(inputs), pass(passNumber) {}

  TestProperties props;  // the run's flags; the trial run's is cleared when it has no frequency
  const bool autoRetest;
  // The settings as the command found them at its start: a change meanwhile is for the next run.
  const SettingsRecord settings;
  const TestInputs in;
  const int32_t pass;  // 0 the test, 1.. its retest passes
  ResponseSource source = ResponseSource::CtrlKey;
  ToneBuffer buffer;
  std::string retestList;  // the outlier slots, for the end message

  // The current slot and its staircase.
  int32_t ear = 0;
  int32_t slot = 0;
  bool up = true;
  int32_t n = 0;         // reversal entries recorded in the slot
  bool heard = false;    // the button was down at a poll of the current presentation
  bool ceiling = false;  // the current presentation went above the ceiling
  double slotStart = 0;  // the host's clock when the slot's first tone began
  bool timeUp = false;   // the slot's time was up after the current presentation
  int32_t tonesInSlot = 0;
  int32_t silentInSlot = 0;  // silent presentations: they do not count toward the slot's time
  double silentSeconds = 0;  // the clock's time they took in the slot
  bool previousSilent = false;

  // Presentations in a row whose every poll saw the button down, and the slots they were in.
  int32_t heldInARow = 0;
  std::vector<std::pair<int32_t, int32_t>> heldSlots;
  // A failure the run found itself (the chosen device gone, tones interrupted too often), instead
  // of the device's.
  std::string outputFailure;

  // How the run stopped: the output failed (the device, or a change of the playback chain); it
  // ends without a word (Cancel after the trial run, the program closing); the slot it stopped in.
  bool deviceFailed = false;
  bool buttonHeld = false;
  bool stoppedQuietly = false;
  int32_t stopEar = 0;
  int32_t stopSlot = -1;

  void StopHere() {
    stopEar = ear;
    stopSlot = slot;
  }
};

RunOutcome TestProcedure::RunTest(TestProperties AliasProps, bool AutoRetest) {
  if (state_.Run.Active) return RunOutcome::Refused;
  if (!AutoRetest) record_ = RunRecord{{}, state_.Settings.chkCatchTrials};
  return Run(AliasProps, AutoRetest, state_.Settings, AutoRetest ? LastPass(record_) + 1 : 0);
}

RunOutcome TestProcedure::Run(TestProperties props, bool autoRetest, const SettingsRecord& settings,
                              int32_t pass) {
  if (state_.Run.Active) return RunOutcome::Refused;
  TestInputs inputs;
  if (!Attempt(host_, [&] { inputs = ReadTestInputs(settings, regional_.DecimalSeparator); }))
    return RunOutcome::Refused;
  RunningGuard guard(state_.Run.Active);
  if (observer_) observer_->RunStarted(props, autoRetest);
  RunLocals run(props, autoRetest, settings, inputs, pass);
  StartRun(run);
  if (!PrepareTrialRun(run) && !run.autoRetest) PromptForTest(run);
  PrepareOutput(run);
  RunEars(run);
  return EndRun(run);
}

void TestProcedure::StartRun(RunLocals& run) {
  state_.Run.PresentationCount = 0;
  state_.AbortRequested = false;
  testWindow_.Show();
  testWindow_.Repaint();
  host_.ProcessMessages();
  // The response source holds for the whole run, whatever the dialog does meanwhile.
  run.source = ResponseIsJoystick(run.settings) ? ResponseSource::Joystick : ResponseSource::CtrlKey;
  state_.Run.ButtonPressed = false;
  state_.Run.TracePixelStep = run.in.TracePixelStep;
}

// The trial run plays the frequency of the left ear's lowest flagged slot with that slot's
// calibration. False when there is no trial run.
bool TestProcedure::PrepareTrialRun(RunLocals& run) {
  if (!run.props.RunThisFreq[LeftEar][TrialSlot]) return false;
  int32_t first = 0;
  for (int32_t s = 1; s < FrequencySlotCount && first == 0; ++s)
    if (run.props.RunThisFreq[LeftEar][s]) first = s;
  if (first == 0) {
    // Nothing for the left ear to take the trial run's frequency from: no trial run.
    run.props.RunThisFreq[LeftEar][TrialSlot] = false;
    return false;
  }
  for (int32_t e = 0; e < EarCount; ++e) state_.CalibrationData[e][TrialSlot] = state_.CalibrationData[e][first];
  state_.FrequencyTable[TrialSlot] = state_.FrequencyTable[first];
  host_.MessageBox(TrialStartText, "", MessageIcon::None, ButtonOk);
  return true;
}

void TestProcedure::PromptForTest(RunLocals& run) {
  host_.MessageBox(TestStartText, "", MessageIcon::None, ButtonOk);
  StartOnRelease(run);
}

void TestProcedure::StartOnRelease(RunLocals& run) {
  // A listener testing himself holds the button while he clicks OK; the test starts when he
  // lets go.
  WaitForRelease(run.source);
  if (!state_.Run.ButtonPressed) {
    run.heldInARow = 0;
    run.heldSlots.clear();
  }
  testWindow_.SetNextCaption(CancelCaption);
}

void TestProcedure::PrepareOutput(RunLocals& run) {
  {
    OwnChange own(watch_);
    sound_.PrepareSoundCard();
  }
  // The 1 kHz repeat plays with the 1 kHz calibration.
  for (int32_t e = 0; e < EarCount; ++e)
    state_.CalibrationData[e][RepeatSlot] = state_.CalibrationData[e][Slot1000];
  int32_t device = run.settings.WaveOutDevice;
  if (std::optional<std::string> gone = sound_.FindToneOutput(device)) {
    run.outputFailure = std::move(*gone);
    run.deviceFailed = true;
  } else {
    run.deviceFailed = output_.OpenToneOutput(device) != WaveOk;
  }
  outputChange_.clear();
  if (watch_ && !run.deviceFailed) watch_->StartWatching(run.settings.WaveOutDevice);
  state_.Run.CurrentLevel = InternalLevel(run.in.LevelStart);
}

void TestProcedure::RunEars(RunLocals& run) {
  const int32_t firstEar = run.settings.FirstEar ? LeftEar : RightEar;
  for (int32_t pass = 0; pass < 2 && !run.deviceFailed; ++pass) {
    run.ear = pass == 0 ? firstEar : 1 - firstEar;
    state_.Run.CurrentEar = run.ear;
    SelectEarChannel(state_, run.ear);
    RunSlotsOfEar(run);
    if (run.stoppedQuietly || state_.AbortRequested) break;
  }
}

// The flagged slots of one ear in ascending order; the trial run and the 1 kHz repeat belong to
// the left ear.
void TestProcedure::RunSlotsOfEar(RunLocals& run) {
  for (int32_t s = 0; s < FrequencySlotCount; ++s) {
    if (state_.Closing) {
      // The program closed during a dialog before the slot: no further tone.
      run.stoppedQuietly = true;
      return;
    }
    testWindow_.Show();
    state_.Run.PresentationCount = 0;
    if (!run.props.RunThisFreq[run.ear][s]) continue;
    if (run.ear == RightEar && (s == TrialSlot || s == RepeatSlot)) continue;
    run.slot = s;
    testWindow_.SetTitle(TestWindowTitle(run.ear, s, state_.FrequencyTable[s]));
    host_.ProcessMessages();
    if (observer_) observer_->SlotStarted(run.ear, s);
    if (!RunSlot(run)) return;
  }
}

// One slot from its start to its evaluation, or to the question after the trial run. False
// when the ear's slots end with it: after the 1 kHz repeat, or when the run stops.
bool TestProcedure::RunSlot(RunLocals& run) {
  StartSlot(run);
  const Presented ended = PresentUntilSlotEnds(run);
  if (ended != Presented::Played) {
    // A held button stops the run as an abort does, with its own message.
    if (ended == Presented::OutputFailed)
      run.deviceFailed = true;
    else
      run.buttonHeld = state_.AbortRequested = true;
    run.StopHere();
    return false;
  }
  if (run.slot != TrialSlot) {
    EvaluateSlot(run);
  } else if (!EndTrialRun(run)) {
    run.stoppedQuietly = true;
    return false;
  }
  if (run.slot == RepeatSlot || state_.AbortRequested) {
    run.StopHere();
    return false;
  }
  return true;
}

// The staircase starts upwards from the level the previous slot left; the graph starts empty.
void TestProcedure::StartSlot(RunLocals& run) {
  run.up = true;
  run.n = 0;
  run.tonesInSlot = 0;
  run.silentInSlot = 0;
  run.previousSilent = false;
  Canvas& graph = testWindow_.Graph();
  PaintAxes(graph, state_.Settings.GraphColours);
  const int32_t y0 = TraceY(state_.Run.CurrentLevel);
  graph.MoveTo(25, y0);
  graph.SetPenColour(TraceColour(state_.Settings.GraphColours, run.ear));
  state_.Run.TraceHistory[0] = y0;
  OwnChange own(watch_);
  sound_.SetOutputLevels(run.ear, run.slot);
}

// Presentations until a reversal event ends the slot, or until the output failed or the button
// was held through too many of them. In the measured test a silent presentation comes now and
// then before a tone; it does not move the staircase.
TestProcedure::Presented TestProcedure::PresentUntilSlotEnds(RunLocals& run) {
  run.slotStart = host_.MonotonicSeconds();
  run.silentSeconds = 0;
  while (true) {
    if (run.slot != TrialSlot && run.settings.chkCatchTrials &&
        catchTrials_.Due(run.tonesInSlot, run.previousSilent)) {
      const double silenceStart = host_.MonotonicSeconds();
      const Presented silence = PresentSilence(run);
      run.silentSeconds += host_.MonotonicSeconds() - silenceStart;
      if (silence != Presented::Played) return silence;
      // A stop asked during it ends the slot as after a tone.
      if (state_.AbortRequested) {
        RecordReversal(run);
        return Presented::Played;
      }
    }
    if (const Presented p = PresentTone(run); p != Presented::Played) return p;
    run.timeUp = TimeUp(run);
    if (!ReversalEvent(run)) continue;
    RecordReversal(run);
    if (SlotEnds(run)) return Presented::Played;
  }
}

// One step of the staircase, its tone, its trace and the wait with the response polls.
TestProcedure::Presented TestProcedure::PresentTone(RunLocals& run) {
  state_.Run.PresentationCount += 1;
  run.tonesInSlot += 1;
  run.previousSilent = false;
  run.heard = false;
  state_.AbortRequested = state_.Closing;
  run.ceiling = false;
  state_.Run.CurrentLevel += run.up ? run.in.LevelStep : -run.in.LevelStep;
  if (state_.Run.CurrentLevel > 0) run.ceiling = true;
  CreateSound(state_.FrequencyTable[run.slot],
              state_.Run.CurrentLevel - state_.CalibrationData[run.ear][run.slot].LevelOffset, run.in.BeepTime,
              run.in.PauseTime, run.buffer, true, state_.Run.LeftChannelGain, state_.Run.RightChannelGain);
  const Presented p = Play(run, false, state_.Run.CurrentLevel);
  run.buffer.Clear();
  host_.ProcessMessages();
  return p;
}

// A presentation like any other (its length, its step of the trace, the light), but silent: the
// buffer has the tone's and the pause's frames with both channels off. It stands where the next
// tone would stand; the level stays where it is, so the tone after it plays there.
TestProcedure::Presented TestProcedure::PresentSilence(RunLocals& run) {
  state_.Run.PresentationCount += 1;
  run.silentInSlot += 1;
  run.previousSilent = true;
  state_.AbortRequested = state_.Closing;
  const double place = state_.Run.CurrentLevel + (run.up ? run.in.LevelStep : -run.in.LevelStep);
  CreateSound(state_.FrequencyTable[run.slot], place - state_.CalibrationData[run.ear][run.slot].LevelOffset,
              run.in.BeepTime, run.in.PauseTime, run.buffer, true, 0, 0);
  const Presented p = Play(run, true, place);
  run.buffer.Clear();
  host_.ProcessMessages();
  return p;
}

// Plays the buffer and listens until it has played; a tone interrupted on its way out does not
// count and is played again at once.
TestProcedure::Presented TestProcedure::Play(RunLocals& run, bool silent, double level) {
  for (int32_t interruptions = 0;;) {
    // A change during a dialog or between slots ends the run before the next tone.
    if (OutputChanged() || output_.PlayToneBuffer(run.buffer) != WaveOk) return Presented::OutputFailed;
    const double onset = host_.MonotonicSeconds();
    if (observer_) {
      if (silent)
        observer_->SilentPresentationStarted(run.ear, run.slot, HearingLevel(level));
      else
        observer_->PresentationStarted(run.ear, run.slot, HearingLevel(level));
    }
    if (interruptions == 0) TracePresentation(run, level);
    Polls polls;
    if (!WaitForTone(run.source, onset, polls)) return Presented::OutputFailed;
    const bool interrupted = output_.ToneInterrupted();
    Keep(run, silent, level, polls, interrupted);
    if (HeldThrough(run, polls)) return Presented::ButtonHeld;
    if (!interrupted) {
      if (!silent) run.heard = polls.down;
      return Presented::Played;
    }
    if (++interruptions == MaxTonesInterrupted) {
      run.outputFailure = TonesInterruptedText;
      return Presented::OutputFailed;
    }
  }
}

void TestProcedure::Keep(RunLocals& run, bool silent, double level, const Polls& polls, bool interrupted) {
  PresentationRecord p;
  p.Ear = run.ear;
  p.FrequencySlot = run.slot;
  p.Frequency = state_.FrequencyTable[run.slot];
  p.LevelHL = HearingLevel(level);
  p.Pass = run.pass;
  p.CatchTrial = silent;
  p.HeldAtOnset = polls.downAtOnset;
  p.Heard = polls.down;
  p.ResponseMs = polls.responseMs;
  p.Interrupted = interrupted;
  record_.Presentations.push_back(p);
}

// True once the button has been down at every poll of HeldPresentationsToStop presentations in a
// row.
bool TestProcedure::HeldThrough(RunLocals& run, const Polls& polls) {
  if (polls.count == 0 || !polls.alwaysDown) {
    run.heldInARow = 0;
    run.heldSlots.clear();
    return false;
  }
  run.heldInARow += 1;
  run.heldSlots.emplace_back(run.ear, run.slot);
  return run.heldInARow >= HeldPresentationsToStop;
}

void TestProcedure::TracePresentation(const RunLocals& run, double level) {
  const int32_t c = state_.Run.PresentationCount;
  const int32_t y = TraceY(level);
  DrawTraceTo(c, y);
  if (run.slot == TrialSlot && int64_t{state_.Run.TracePixelStep} * c >= 300) {
    // The trial run's trace starts again at the left, over the old one.
    state_.Run.PresentationCount = 0;
    state_.Run.TraceHistory[0] = y;
  }
}

bool TestProcedure::TimeUp(const RunLocals& run) const {
  if (static_cast<long double>(state_.Run.PresentationCount - run.silentInSlot) * run.in.Period >= run.in.TestTime)
    return true;
  // A presentation lasts at least one poll and its wait, however short its tone and pause, so the
  // count alone would let a slot of very short tones run for hours: a measured slot also ends when
  // its time has passed on the clock (the silent presentations' time left out, as they are left
  // out of the count). The trial run ends only by the operator or the ceiling.
  return run.slot != TrialSlot &&
         host_.MonotonicSeconds() - run.slotStart - run.silentSeconds + ClockTolerance >= run.in.TestTime;
}

// The slot's time is up, the answer turns the staircase (heard going up, missed going down), an
// abort, or the ceiling.
bool TestProcedure::ReversalEvent(const RunLocals& run) const {
  return run.timeUp || run.heard == run.up || state_.AbortRequested || run.ceiling;
}

// The direction turns and the level becomes the slot's next entry (the trial run records none);
// after the ceiling the level starts again from the start level.
void TestProcedure::RecordReversal(RunLocals& run) {
  run.up = !run.up;
  run.n += 1;
  if (run.slot > 0 && run.n <= MaxReversalEntries)
    state_.CurrentAudiogram.Reverse[run.ear][run.slot - 1][run.n] =
        RoundHalfEven32(HearingLevel(state_.Run.CurrentLevel));
  if (state_.Run.CurrentLevel > 0) state_.Run.CurrentLevel = InternalLevel(run.in.LevelStart);
}

// The trial run ends only by an abort or at the ceiling.
bool TestProcedure::SlotEnds(const RunLocals& run) const {
  return (run.slot > 0 && (run.timeUp || run.n >= run.in.ReverseTarget)) || state_.AbortRequested ||
         run.ceiling;
}

// Threshold and spread of a measured slot with enough entries; a slot with too few keeps what
// it had.
void TestProcedure::EvaluateSlot(RunLocals& run) {
  if (state_.AbortRequested || run.n <= 1) return;
  ReverseRow& row = state_.CurrentAudiogram.Reverse[run.ear][run.slot - 1];
  const bool reject1st = run.settings.Reject1st;
  const int32_t first = reject1st ? 2 : 1;
  ReverseRow counted = row;
  counted[0] = run.n;
  state_.CurrentAudiogram.Threshold[run.ear][run.slot - 1] = ThresholdOfRow(counted, reject1st);
  row[SpreadElement] = SpreadOf(row, first, run.n);
  // The end message's list: spreads too wide only, "Hz(L); " without a blank; the results
  // window lists every inaccurate result (RetestText).
  if (row[SpreadElement] > SpreadLimit)
    run.retestList += std::to_string(state_.FrequencyTable[run.slot]) + (run.ear == 0 ? "Hz(L); " : "Hz(R); ");
  row[0] = run.n;
  if (run.settings.RealTimeCalc) mainWindow_.RepaintAudiogram();
}

// Whatever ended the trial run, OK starts the measured test; false when the run stops here:
// Cancel (also after a trial run that ended at the ceiling) or a closed program, which asks
// nothing more.
bool TestProcedure::EndTrialRun(RunLocals& run) {
  if (state_.Closing) return false;
  const int32_t answer = host_.MessageBox(TestStartText, "", MessageIcon::Warning, ButtonOk | ButtonCancel);
  if (answer != ResultOk) return false;
  state_.AbortRequested = false;
  StartOnRelease(run);
  return true;
}

RunOutcome TestProcedure::EndRun(RunLocals& run) {
  if (watch_) watch_->StopWatching();
  output_.CloseToneOutput();
  if (run.deviceFailed) ReportOutputFailure(run);
  const bool aborted = run.stoppedQuietly || state_.AbortRequested;
  if (!run.stoppedQuietly) {
    if (aborted) {
      EndAbortedRun(run);
    } else {
      EndCompletedRun(run);
      ++completedRuns_;
    }
  }
  testWindow_.Hide();
  mainWindow_.SetEnabled(true);
  if (observer_) observer_->RunEnded(aborted);
  return aborted ? RunOutcome::Aborted : RunOutcome::Completed;
}

// A device that fails ends the run like an abort, with the device's own message; so does a
// change of the playback chain, with what changed.
void TestProcedure::ReportOutputFailure(const RunLocals& run) {
  const std::string why =
      !outputChange_.empty()
          ? outputChange_ + "\n" + OutputChangedText
          : "Fehler bei der Tonausgabe: " + (run.outputFailure.empty() ? output_.FailureText() : run.outputFailure);
  host_.MessageBox(why + "\nTestprozedur unterbrochen!", "Sonavel", MessageIcon::Error, ButtonOk);
  state_.AbortRequested = true;
}

// A new test loses the results of every flagged slot, a retest pass only the slot it stopped in
// (and, after a held button, the slots the button was held in).
void TestProcedure::EndAbortedRun(const RunLocals& run) {
  if (run.buttonHeld)
    host_.MessageBox(std::string(ButtonHeldText) + "\n" + AbortedText, "Sonavel", MessageIcon::Warning, ButtonOk);
  else if (!run.deviceFailed)
    host_.ShowMessage(AbortedText);
  if (run.props.Retest) {
    if (run.stopSlot > 0) state_.CurrentAudiogram.ClearSlot(run.stopEar, run.stopSlot - 1);
    for (const auto& [ear, slot] : run.heldSlots)
      if (slot > 0) state_.CurrentAudiogram.ClearSlot(ear, slot - 1);
  } else {
    state_.ResultsPresent = false;
    for (int32_t e = 0; e < EarCount; ++e)
      for (int32_t s = 1; s < FrequencySlotCount; ++s)
        if (run.props.RunThisFreq[e][s]) state_.CurrentAudiogram.ClearSlot(e, s - 1);
  }
  mainWindow_.RepaintAudiogram();
}

// The retest recommendation is left out when the retest follows at once.
void TestProcedure::EndCompletedRun(const RunLocals& run) {
  if (!run.retestList.empty() && !run.settings.AutoRetest)
    host_.ShowMessage(RetestRecommendedText + run.retestList);
  else if (run.retestList.empty())
    host_.ShowMessage(CompletedText);
  state_.ResultsPresent = true;
  // A retest keeps what is known: its slots were measured with the calibration loaded now.
  if (!run.props.Retest) state_.MeasuredWith = MeasuredCalibration::Loaded;
  const LocalDateTime now = host_.Now();
  state_.CurrentAudiogram.TestDateStamp = TestDateStampOf(now.Day);
  state_.CurrentAudiogram.TestTimeStamp = TestTimeStampOf(now.Hour, now.Minute);
}

void TestProcedure::NewTest1Click() {
  if (state_.Run.Active) return;
  if (!state_.CalibrationLoaded) {
    if (host_.MessageBox(CalibrateFirstText, "Information", MessageIcon::Information, ButtonYes | ButtonNo) ==
        ResultYes)
      host_.OpenHelp(HelpCalibration);
    return;
  }
  // What the test and its retest passes read of the settings is fixed here: a change made in the
  // settings during the run applies to the next one.
  const SettingsRecord settings = state_.Settings;
  // Refuse bad settings before anything of the audiogram is cleared.
  if (!Attempt(host_, [&] { ReadTestInputs(settings, regional_.DecimalSeparator); })) return;
  if (!CheckOutputBeforePlaying(watch_, settings.WaveOutDevice, host_)) return;
  if (suppressibleMessage_ &&
      suppressibleMessage_(InstructionsQuestionText, "Information", MessageIcon::Information,
                           ButtonYes | ButtonNo, CalibrateFirstText) == ResultYes)
    host_.OpenHelp(HelpInstructions);

  state_.CurrentAudiogram.ClearAll();
  state_.LastRun.reset();
  mainWindow_.RepaintAudiogram();

  TestProperties props;
  for (int32_t e = 0; e < EarCount; ++e) {
    props.RunThisFreq[e][TrialSlot] = settings.Trial;
    for (int32_t s = 1; s <= MeasuredSlotCount; ++s) props.RunThisFreq[e][s] = FrequencyCheck(settings, s);
    props.RunThisFreq[e][RepeatSlot] = settings.Retest;
  }
  props.Retest = false;
  record_ = RunRecord{{}, settings.chkCatchTrials};
  const RunOutcome outcome = Run(props, false, settings, 0);
  if (outcome == RunOutcome::Completed && settings.AutoRetest && !state_.AbortRequested)
    RetestPasses(false, settings, 1);
  if (outcome != RunOutcome::Completed) return;
  // The test and its passes are the run the audiogram comes from, also when a pass was stopped.
  state_.LastRun = record_;
  TellUnreliable(settings);
}

void TestProcedure::Retest1Click() {
  if (state_.Run.Active) return;
  const SettingsRecord settings = state_.Settings;
  // The passes belong to the run the audiogram comes from; an audiogram opened from a file has
  // none, and a record of the retested slots alone could not vouch for the others.
  const bool recorded = state_.LastRun.has_value();
  record_ = recorded ? *state_.LastRun : RunRecord{{}, settings.chkCatchTrials};
  const size_t before = record_.Presentations.size();
  RetestPasses(true, settings, LastPass(record_) + 1);
  if (!recorded || record_.Presentations.size() == before) return;
  state_.LastRun = record_;
  TellUnreliable(settings);
}

void TestProcedure::RetestPasses(bool checkOutput, const SettingsRecord& settings, int32_t firstPass) {
  for (int32_t pass = firstPass;; ++pass) {
    TestProperties props;
    bool any = false;
    for (int32_t e = 0; e < EarCount; ++e)
      for (int32_t r = 0; r < RecordSlotCount; ++r) {
        const ReverseRow& row = state_.CurrentAudiogram.Reverse[e][r];
        if (SpreadTooWide(row)) {
          props.RunThisFreq[e][r + 1] = true;
          any = true;
        }
      }
    props.Retest = true;
    if (!any) return;
    if (checkOutput && !CheckOutputBeforePlaying(watch_, settings.WaveOutDevice, host_)) return;
    checkOutput = false;
    if (Run(props, true, settings, pass) != RunOutcome::Completed || state_.AbortRequested) return;
  }
}

void TestProcedure::TellUnreliable(const SettingsRecord& settings) {
  if (state_.Closing || !state_.LastRun) return;
  const Reliability r = AssessReliability(*state_.LastRun, state_.CurrentAudiogram, MinReversalsOf(settings));
  if (r.Verdict != ReliabilityVerdict::Unreliable) return;
  host_.MessageBox(UnreliableRunText(r), "Sonavel", MessageIcon::Warning, ButtonOk);
}

}  // namespace sonavel
