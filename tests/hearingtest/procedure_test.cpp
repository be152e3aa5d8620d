#include "hearingtest/procedure.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <set>

#include "core/recording_canvas.h"
#include "hearingtest/procedure_fakes.h"
#include "results/reliability.h"
#include "platform/sim/sim_views.h"

namespace sonavel {
namespace {

using test::FakeSound;
using test::Presentation;
using test::TrialOperator;
using test::WithTwoOutliers;

// Hears a tone at or above a fixed level; a silent presentation he does not answer.
auto ThresholdListener(double threshold) {
  return [threshold](const Presentation& p, size_t, double) { return !p.silent && p.levelHL >= threshold; };
}

// Answers so that the staircase turns at the given thresholds one after the other (step 1 dB):
// going up it turns at the first level at or above the threshold, going down at the first
// level below it.
auto PhaseListener(std::vector<double> thresholds) {
  struct State {
    std::vector<double> t;
    size_t phase = 0;
    bool up = true;
    std::map<size_t, bool> answers;
  };
  auto s = std::make_shared<State>();
  s->t = std::move(thresholds);
  return [s](const Presentation& p, size_t index, double) {
    auto it = s->answers.find(index);
    if (it != s->answers.end()) return it->second;
    const double t = s->phase < s->t.size() ? s->t[s->phase] : s->t.back();
    const bool heard = p.levelHL >= t;
    if (heard == s->up) {
      s->up = !s->up;
      ++s->phase;
    }
    s->answers[index] = heard;
    return heard;
  };
}

class TestProcedureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state.CalibrationLoaded = true;
    state.Settings.WaveOutDevice = 2;
    // The system's procedure, every presentation a tone; the silent ones have tests of their own.
    state.Settings.chkCatchTrials = false;
    proc.SetCatchTrialSeed(27);
  }

  static TestProperties Slots(std::initializer_list<int32_t> left,
                              std::initializer_list<int32_t> right = {}) {
    TestProperties p;
    for (int32_t s : left) p.RunThisFreq[0][s] = true;
    for (int32_t s : right) p.RunThisFreq[1][s] = true;
    return p;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& m : host.Messages) out.push_back(m.text);
    return out;
  }
  std::vector<Presentation> OfSlot(int32_t ear, int32_t frequency) const {
    std::vector<Presentation> out;
    for (const auto& p : sound.Played)
      if (p.ear == ear && p.frequency == frequency) out.push_back(p);
    return out;
  }
  const ReverseRow& Row(int32_t ear, int32_t recordSlot) const {
    return state.CurrentAudiogram.Reverse[ear][recordSlot];
  }

  AppState state;
  SimHost host{{{2018, 3, 7}, 9, 5, 0, 0}};
  FakeSound sound{state, host};
  RecordingCanvas graph{431, 320, ColourButtonFace};
  SimTestWindow window{state, &graph};
  SimMainWindow mainWindow;
  RegionalFormat regional = RegionalDeDe();
  TestProcedure proc{state, host, sound.Output, sound, window, mainWindow, regional};
};

TEST_F(TestProcedureTest, DefaultsStartAt3dBWithAPixelStepOf20AndAtMost15Tones) {
  EXPECT_EQ(proc.RunTest(Slots({2}), false), RunOutcome::Completed);
  EXPECT_EQ(state.Run.TracePixelStep, 20);
  ASSERT_EQ(sound.Played.size(), 15u);
  EXPECT_EQ(sound.Played[0].levelHL, 3);
  EXPECT_EQ(sound.Played[0].frames, 88200u);  // 1 s tone + 1 s pause
  EXPECT_EQ(sound.Played[0].frequency, 250);
  EXPECT_EQ(sound.OpenedDevice, 2);
  EXPECT_EQ(sound.Closed, 1);
  // A run started at 09:05 on 7 March 2018 ends half a minute later.
  EXPECT_EQ(state.CurrentAudiogram.TestDateStamp, "07-03-2018");
  EXPECT_EQ(state.CurrentAudiogram.TestTimeStamp, "9h5");
  EXPECT_TRUE(state.ResultsPresent);
  EXPECT_FALSE(window.Visible());
  EXPECT_EQ(window.Titles, std::vector<std::string>{"Audiogramm - Hörtest linkes Ohr bei 250 Hz "});
  EXPECT_EQ(window.NextCaption, "Abbrechen");
}

TEST_F(TestProcedureTest, AListenerWhoNeverAnswers) {
  proc.RunTest(Slots({2, 3, 4}), false);
  const auto first = OfSlot(0, 250), second = OfSlot(0, 500), third = OfSlot(0, 750);
  ASSERT_EQ(first.size(), 15u);
  EXPECT_EQ(first.back().levelHL, 45);
  EXPECT_EQ(Row(0, 1)[1], 45);  // the time-up tone is entry 1 ...
  EXPECT_EQ(Row(0, 1)[0], 0);   // ... but one entry is no measurement
  EXPECT_EQ(state.CurrentAudiogram.Threshold[0][1], NoResult);
  ASSERT_EQ(second.size(), 9u);
  EXPECT_EQ(second.front().levelHL, 48);
  EXPECT_EQ(second.back().levelHL, 72);  // above the ceiling: the slot ends
  EXPECT_EQ(Row(0, 2)[1], 72);
  EXPECT_EQ(third.front().levelHL, 3);  // the level was reset
  EXPECT_EQ(Texts().back(), "Test procedure completed!");
}

// A button down at every poll of four whole presentations in a row (a stuck controller, a CTRL
// key held down by something, which repeats its key-down) ends the run as an abort, with the
// cause named; three are not enough.
TEST_F(TestProcedureTest, AButtonHeldThroughFourWholePresentationsEndsTheRun) {
  // Presentation k plays from about 2k s on; the button goes down during the first one.
  struct Case {
    double releasedAt;
    bool stopped;
  } cases[] = {{12.0, true}, {9.9, false}};
  double holdFrom = 0, holdUntil = 0;
  host.OnEveryPump([this, &holdFrom, &holdUntil] {
    if (host.Seconds() >= holdFrom && host.Seconds() < holdUntil) state.Run.ButtonPressed = true;
  });
  for (const Case& c : cases) {
    AppState fresh;
    state = fresh;
    state.CalibrationLoaded = true;
    state.Settings.Trial = false;
    state.Settings.AutoRetest = false;
    host.Messages.clear();
    sound.Played.clear();
    holdFrom = host.Seconds() + 1.5;
    holdUntil = host.Seconds() + c.releasedAt;
    host.At(holdUntil, [this] { state.Run.ButtonPressed = false; });
    proc.NewTest1Click();
    if (c.stopped) {
      EXPECT_EQ(Texts().back(), std::string(ButtonHeldText) + "\n" + AbortedText);
      EXPECT_EQ(host.Messages.back().icon, MessageIcon::Warning);
      EXPECT_EQ(sound.Played.size(), 5u);
      EXPECT_TRUE(state.AbortRequested);
      EXPECT_FALSE(state.ResultsPresent);
      EXPECT_FALSE(state.LastRun.has_value());
      for (int e = 0; e < 2; ++e)
        for (int r = 0; r < 12; ++r) EXPECT_EQ(state.CurrentAudiogram.Threshold[e][r], NoResult);
    } else {
      EXPECT_EQ(Texts().back().rfind(CompletedText, 0), 0u) << Texts().back();
      EXPECT_TRUE(state.ResultsPresent);
    }
  }
  holdUntil = 0;
}

// In a retest pass only the slot the button was held in is lost; the others keep what they had.
TEST_F(TestProcedureTest, AButtonHeldInARetestPassLosesOnlyItsSlots) {
  WithTwoOutliers(state);
  host.OnEveryPump([this] { state.Run.ButtonPressed = true; });
  proc.Retest1Click();
  EXPECT_EQ(Texts().back(), std::string(ButtonHeldText) + "\n" + AbortedText);
  EXPECT_EQ(sound.Played.size(), 4u);
  EXPECT_TRUE(state.ResultsPresent);
  EXPECT_EQ(state.CurrentAudiogram.Threshold[0][4], NoResult);
  EXPECT_EQ(state.CurrentAudiogram.Threshold[1][6], 27);
}

// A button stuck before the test starts: the wait for its release ends after half a minute, and
// the held button then ends the run.
TEST_F(TestProcedureTest, TheWaitForTheReleaseEndsAfterHalfAMinute) {
  host.OnEveryPump([this] { state.Run.ButtonPressed = true; });
  EXPECT_EQ(proc.RunTest(Slots({2}), false), RunOutcome::Aborted);
  ASSERT_FALSE(sound.Played.empty());
  EXPECT_NEAR(sound.Played[0].start, ReleaseWaitSeconds, 0.1);
  EXPECT_EQ(Texts().back(), std::string(ButtonHeldText) + "\n" + AbortedText);
}

// ---------------------------------------------------------------------------------------------
// Silent presentations ("Kontrolldarbietungen ohne Ton").


TEST_F(TestProcedureTest, SilentPresentationsLeaveTheStaircaseAsItIs) {
  const TestProperties slots = Slots({0, 2, 3, 5, 7, 9, 11}, {2, 3, 5, 7, 9, 11});
  // The same listener and operator without and with the silent presentations.
  const auto run = [this, &slots](bool silent) {
    state.CurrentAudiogram.ClearAll();
    state.Settings.chkCatchTrials = silent;
    sound.Played.clear();
    sound.Listener = ThresholdListener(30);
    TrialOperator op(window, host, 6);  // ends the trial run during its sixth presentation
    proc.SetObserver(&op);
    const size_t lines = graph.Of(RecordingCanvas::Op::LineTo).size();
    EXPECT_EQ(proc.RunTest(slots, false), RunOutcome::Completed);
    proc.SetObserver(nullptr);
    return graph.Of(RecordingCanvas::Op::LineTo).size() - lines;
  };
  const size_t plainLines = run(false);
  const std::vector<Presentation> plain = sound.Played;
  const PatientFile plainAudiogram = state.CurrentAudiogram;
  const size_t lines = run(true);
  const std::vector<Presentation> withSilent = sound.Played;
  const RunRecord& record = proc.Record();

  // The tones are the same, and so are the reversals, thresholds and spreads.
  std::vector<double> tones;
  size_t silent = 0;
  for (size_t i = 0; i < withSilent.size(); ++i) {
    const Presentation& p = withSilent[i];
    if (!p.silent) {
      tones.push_back(p.levelHL);
      continue;
    }
    ++silent;
    EXPECT_EQ(p.frames, 88200u) << i;  // as long as a tone and its pause
    ASSERT_GT(i, 0u);
    EXPECT_FALSE(withSilent[i - 1].silent) << "two in a row at " << i;
    ASSERT_LT(i + 1, withSilent.size());
    // Never the first of a slot: the same ear and frequency as the tone before, and the tone
    // after it plays where the silent one stood.
    EXPECT_EQ(record.Presentations[i].FrequencySlot, record.Presentations[i - 1].FrequencySlot) << i;
    EXPECT_NE(record.Presentations[i].FrequencySlot, TrialSlot) << i;
    EXPECT_EQ(record.Presentations[i].LevelHL, withSilent[i + 1].levelHL) << i;
  }
  std::vector<double> plainTones;
  for (const Presentation& p : plain) plainTones.push_back(p.levelHL);
  EXPECT_EQ(tones, plainTones);
  EXPECT_EQ(state.CurrentAudiogram.Reverse, plainAudiogram.Reverse);
  EXPECT_EQ(state.CurrentAudiogram.Threshold, plainAudiogram.Threshold);
  // About one presentation in eight of the measured test, each with its step of the trace.
  size_t measured = 0;
  for (const PresentationRecord& p : record.Presentations) measured += p.FrequencySlot != TrialSlot;
  EXPECT_GE(silent * 10, measured);
  EXPECT_LE(silent * 6, measured);
  EXPECT_EQ(lines, plainLines + silent);

  // The record: every presentation, the silent ones marked, none answered by this listener.
  ASSERT_EQ(record.Presentations.size(), withSilent.size());
  EXPECT_TRUE(record.CatchTrialsOn);
  for (size_t i = 0; i < withSilent.size(); ++i) {
    EXPECT_EQ(record.Presentations[i].CatchTrial, withSilent[i].silent) << i;
    if (withSilent[i].silent) {
      EXPECT_FALSE(record.Presentations[i].Heard) << i;
    }
  }
}

TEST_F(TestProcedureTest, AnAnswerToASilentPresentationIsKeptAndMovesNothing) {
  state.Settings.chkCatchTrials = true;
  sound.Listener = ThresholdListener(30);
  proc.RunTest(Slots({2, 3}), false);
  const PatientFile ignoring = state.CurrentAudiogram;
  const auto silentOf = [this] {
    std::vector<size_t> at;
    for (size_t i = 0; i < sound.Played.size(); ++i)
      if (sound.Played[i].silent) at.push_back(i);
    return at;
  };
  const std::vector<size_t> places = silentOf();
  ASSERT_FALSE(places.empty());

  // The same places (the same seed), this time pressed for.
  state.CurrentAudiogram.ClearAll();
  sound.Played.clear();
  proc.SetCatchTrialSeed(27);
  sound.Listener = [](const Presentation& p, size_t, double) { return p.silent || p.levelHL >= 30; };
  proc.RunTest(Slots({2, 3}), false);
  EXPECT_EQ(silentOf(), places);
  EXPECT_EQ(state.CurrentAudiogram.Reverse, ignoring.Reverse);
  EXPECT_EQ(state.CurrentAudiogram.Threshold, ignoring.Threshold);
  for (size_t i : places) {
    const PresentationRecord& p = proc.Record().Presentations[i];
    EXPECT_TRUE(p.CatchTrial && p.Heard) << i;
    EXPECT_EQ(p.ResponseMs, 300) << i;
  }
}

// The slot's time counts the tones only: a listener who never answers still hears fifteen tones
// in the first slot.
TEST_F(TestProcedureTest, SilentPresentationsDoNotCountTowardTheSlotsTime) {
  state.Settings.chkCatchTrials = true;
  proc.RunTest(Slots({2}), false);
  size_t tones = 0, silent = 0;
  for (const Presentation& p : sound.Played) (p.silent ? silent : tones) += 1;
  EXPECT_EQ(tones, 15u);
  EXPECT_GT(silent, 0u);
  EXPECT_EQ(Row(0, 1)[1], 45);
}

// ---------------------------------------------------------------------------------------------
// The record of the run.

TEST_F(TestProcedureTest, TheRecordKeepsEveryPresentationAsTheListenerMetIt) {
  state.Settings.Trial = false;
  state.Settings.Retest = false;
  for (int32_t s = 1; s <= MeasuredSlotCount; ++s) FrequencyCheck(state.Settings, s) = s == 5 || s == 7;
  sound.Listener = ThresholdListener(20);
  proc.NewTest1Click();
  ASSERT_TRUE(state.LastRun.has_value());
  const RunRecord& run = *state.LastRun;
  ASSERT_EQ(run.Presentations.size(), sound.Played.size());
  EXPECT_FALSE(run.CatchTrialsOn);
  EXPECT_EQ(run.Presentations.front().Ear, LeftEar);
  EXPECT_EQ(run.Presentations.front().FrequencySlot, 5);
  EXPECT_EQ(run.Presentations.front().Frequency, 1000);
  EXPECT_EQ(run.Presentations.back().Ear, RightEar);
  EXPECT_EQ(run.Presentations.back().Frequency, 2000);
  for (size_t i = 0; i < run.Presentations.size(); ++i) {
    const PresentationRecord& p = run.Presentations[i];
    EXPECT_EQ(p.LevelHL, sound.Played[i].levelHL) << i;
    EXPECT_EQ(p.Pass, 0) << i;
    EXPECT_FALSE(p.HeldAtOnset || p.Interrupted || p.CatchTrial) << i;
    EXPECT_EQ(p.Heard, p.LevelHL >= 20) << i;
    // Pressed 0.3 s after the onset, seen by the poll at that moment.
    EXPECT_EQ(p.ResponseMs, p.Heard ? 300 : -1) << i;
  }
}

// The button as the polls see it: held over from the tone before (down at the onset, no press
// of its own), and a press of its own with its time from the onset to the poll that saw it (a
// press made while events are pumped is seen by the next poll, 50 ms on).
TEST_F(TestProcedureTest, TheRecordTellsAHeldButtonFromAPress) {
  sound.Listener = nullptr;
  // The first tone starts right after the wait for the release, at 0.05 s; each takes 2 s.
  const double t0 = host.Seconds() + 0.05;
  host.At(t0 + 1.5, [this] { state.Run.ButtonPressed = true; });
  host.At(t0 + 2.5, [this] { state.Run.ButtonPressed = false; });
  host.At(t0 + 4.3, [this] { state.Run.ButtonPressed = true; });
  host.At(t0 + 4.6, [this] { state.Run.ButtonPressed = false; });
  proc.RunTest(Slots({2}), false);
  const auto& record = proc.Record().Presentations;
  ASSERT_GE(record.size(), 4u);
  struct Expected {
    bool held, heard;
    int32_t ms;
  } expected[] = {{false, true, 1550}, {true, true, -1}, {false, true, 350}, {false, false, -1}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(record[i].HeldAtOnset, expected[i].held) << i;
    EXPECT_EQ(record[i].Heard, expected[i].heard) << i;
    EXPECT_EQ(record[i].ResponseMs, expected[i].ms) << i;
  }
}

// The automatic retest passes belong to the test's record; the Retest command adds its passes
// to the record of the audiogram it retests, and an audiogram from a file gets none.
TEST_F(TestProcedureTest, RetestPassesAreNumberedInTheRecordOfTheirTest) {
  state.Settings.Trial = false;
  state.Settings.Retest = false;
  for (int32_t s = 1; s <= MeasuredSlotCount; ++s) FrequencyCheck(state.Settings, s) = s == 5;
  state.Settings.BeepTimeEdit = "0,5";
  state.Settings.PauseTimeEdit = "0,5";
  state.Settings.TestTimeEdit = "60";
  state.Settings.LevelStep = "1";
  state.Settings.ReverseEdit = "4";
  state.Settings.Reject1st = false;
  // The left ear scatters in the test (spread 11), then steadily at 26; the right ear is steady.
  sound.Listener = PhaseListener({20, 16, 31, 26});
  proc.NewTest1Click();
  ASSERT_TRUE(state.LastRun.has_value());
  std::set<std::pair<int32_t, int32_t>> passes;
  for (const PresentationRecord& p : state.LastRun->Presentations) passes.insert({p.Pass, p.Ear});
  EXPECT_EQ(passes, (std::set<std::pair<int32_t, int32_t>>{{0, 0}, {0, 1}, {1, 0}}));

  const size_t kept = state.LastRun->Presentations.size();
  state.CurrentAudiogram.Reverse[1][4][SpreadElement] = 12;  // now the right ear is an outlier
  proc.Retest1Click();
  ASSERT_GT(state.LastRun->Presentations.size(), kept);
  for (size_t i = kept; i < state.LastRun->Presentations.size(); ++i)
    EXPECT_EQ(state.LastRun->Presentations[i].Pass, 2) << i;

  // An audiogram opened from a file: no record, before or after a retest.
  state.LastRun.reset();
  state.CurrentAudiogram.Reverse[1][4][SpreadElement] = 12;
  proc.Retest1Click();
  EXPECT_FALSE(state.LastRun.has_value());
}

// A tone interrupted on its way out does not count: it is played again at once at the same
// level, the staircase as without the interruption; the record keeps both. Interrupted again
// and again, the run ends as a failure of the output.
TEST_F(TestProcedureTest, AnInterruptedToneIsPlayedAgain) {
  sound.Listener = ThresholdListener(20);
  proc.RunTest(Slots({2}), false);
  const PatientFile plain = state.CurrentAudiogram;
  const size_t plainCount = sound.Played.size();

  state.CurrentAudiogram.ClearAll();
  sound.Played.clear();
  sound.InterruptAt = {3, 9, 10};
  EXPECT_EQ(proc.RunTest(Slots({2}), false), RunOutcome::Completed);
  EXPECT_EQ(state.CurrentAudiogram.Reverse, plain.Reverse);
  EXPECT_EQ(state.CurrentAudiogram.Threshold, plain.Threshold);
  ASSERT_EQ(sound.Played.size(), plainCount + 3);
  EXPECT_EQ(sound.Played[4].levelHL, sound.Played[3].levelHL);
  EXPECT_EQ(sound.Played[10].levelHL, sound.Played[9].levelHL);
  EXPECT_EQ(sound.Played[11].levelHL, sound.Played[9].levelHL);
  const auto& record = proc.Record().Presentations;
  ASSERT_EQ(record.size(), sound.Played.size());
  for (size_t i = 0; i < record.size(); ++i) EXPECT_EQ(record[i].Interrupted, sound.InterruptAt.count(i) > 0) << i;

  sound.Played.clear();
  sound.InterruptAt = {2, 3, 4, 5};
  host.Messages.clear();
  EXPECT_EQ(proc.RunTest(Slots({2}), false), RunOutcome::Aborted);
  EXPECT_EQ(sound.Played.size(), 6u);
  EXPECT_EQ(Texts().back(), std::string("Fehler bei der Tonausgabe: ") + TonesInterruptedText +
                                "\nTestprozedur unterbrochen!");
  sound.InterruptAt.clear();
}

// What the run reads of the settings is fixed at its start: a change made during the run (the
// level step, the first reversal, the silent presentations, the retest) is for the next one.
TEST_F(TestProcedureTest, TheRunKeepsTheSettingsOfItsStart) {
  state.Settings.Trial = false;
  state.Settings.Retest = false;
  for (int32_t s = 1; s <= MeasuredSlotCount; ++s) FrequencyCheck(state.Settings, s) = s == 2 || s == 3;
  sound.Listener = ThresholdListener(20);
  proc.NewTest1Click();
  const PatientFile unchanged = state.CurrentAudiogram;
  const size_t count = sound.Played.size();

  sound.Played.clear();
  const double start = host.Seconds();
  host.At(start + 5, [this] {
    state.Settings.LevelStep = "5";
    state.Settings.Reject1st = false;
    state.Settings.chkCatchTrials = true;
    state.Settings.RealTimeCalc = false;
    state.Settings.FirstEar = false;
    FrequencyCheck(state.Settings, 4) = true;
  });
  const int32_t repaints = mainWindow.Repaints;
  proc.NewTest1Click();
  EXPECT_EQ(state.CurrentAudiogram.Reverse, unchanged.Reverse);
  EXPECT_EQ(state.CurrentAudiogram.Threshold, unchanged.Threshold);
  EXPECT_EQ(sound.Played.size(), count);
  EXPECT_EQ(mainWindow.Repaints - repaints, 1 + 4);  // the clearing, then every slot as it ends

  // The next run reads them.
  sound.Played.clear();
  proc.NewTest1Click();
  EXPECT_EQ(sound.Played.front().ear, RightEar);
  EXPECT_EQ(sound.Played.front().levelHL, 5);
}

// A run whose answers cannot be trusted says so in a box at its end, before its results are
// read; one that can be trusted ends as before.
TEST_F(TestProcedureTest, AnUnreliableRunSaysSoAtItsEnd) {
  state.Settings.Trial = false;
  state.Settings.chkCatchTrials = true;
  sound.Listener = ThresholdListener(20);
  proc.NewTest1Click();
  EXPECT_EQ(Texts().back(), CompletedText);

  host.Messages.clear();
  sound.Listener = [](const Presentation& p, size_t, double) { return p.silent || p.levelHL >= 20; };
  proc.NewTest1Click();
  ASSERT_TRUE(state.LastRun.has_value());
  const Reliability r = AssessReliability(*state.LastRun, state.CurrentAudiogram);
  EXPECT_EQ(r.Verdict, ReliabilityVerdict::Unreliable);
  ASSERT_GE(host.Messages.size(), 2u);
  EXPECT_EQ(host.Messages[host.Messages.size() - 2].text, CompletedText);
  EXPECT_EQ(host.Messages.back().text, UnreliableRunText(r));
  EXPECT_EQ(host.Messages.back().icon, MessageIcon::Warning);
}

TEST_F(TestProcedureTest, SpreadsAboveTenAreListedForARetest) {
  // Half-second tones and pauses written with the decimal comma, 1 dB steps, no first-reversal rejection.
  state.Settings.BeepTimeEdit = "0,5";
  state.Settings.PauseTimeEdit = "0,5";
  state.Settings.TestTimeEdit = "60";
  state.Settings.LevelStep = "1";
  state.Settings.ReverseEdit = "4";
  state.Settings.Reject1st = false;
  state.Settings.AutoRetest = false;
  struct Case {
    std::vector<double> turns;  // entries 20, 15, 30 or 31, 25
    int32_t spread;
    std::string message;
  } cases[] = {
      {{20, 16, 30, 26}, 10, "Test procedure completed!"},
      {{20, 16, 31, 26},
       11,
       "Test procedure completed! Retest recommended for the following frequencies: 1000Hz(L); "},
  };
  for (const auto& c : cases) {
    host.Messages.clear();
    sound.Listener = PhaseListener(c.turns);
    proc.RunTest(Slots({5}), false);
    EXPECT_EQ(Row(0, 4)[0], 4);
    EXPECT_EQ(Row(0, 4)[3], c.spread == 10 ? 30 : 31);
    EXPECT_EQ(Row(0, 4)[SpreadElement], c.spread);
    EXPECT_EQ(Texts().back(), c.message);
  }
}

TEST_F(TestProcedureTest, TheNextSlotStartsWhereThePreviousEndedGoingUp) {
  sound.Listener = ThresholdListener(30);
  proc.RunTest(Slots({2, 3}), false);
  const auto first = OfSlot(0, 250), second = OfSlot(0, 500);
  ASSERT_FALSE(second.empty());
  EXPECT_EQ(second.front().levelHL, first.back().levelHL + 3);
  EXPECT_EQ(Row(0, 1)[0], 6);
  EXPECT_EQ(state.CurrentAudiogram.Threshold[0][1], 28);  // 27 30 27 30 27 after the first: 28.2
}

TEST_F(TestProcedureTest, RightEarFirstWithATrialRun) {
  state.Settings.FirstEar = false;
  sound.Listener = ThresholdListener(30);
  TrialOperator op(window, host, 4);
  proc.SetObserver(&op);
  TestProperties p = Slots({0, 2, 3, 12}, {0, 2, 3, 12});
  EXPECT_EQ(proc.RunTest(p, false), RunOutcome::Completed);
  EXPECT_EQ(window.Titles, (std::vector<std::string>{
                               "Audiogramm - Hörtest rechtes Ohr bei 250 Hz ",
                               "Audiogramm - Hörtest rechtes Ohr bei 500 Hz ",
                               "Audiogramm - Probelauf linkes Ohr bei 250 Hz ",
                               "Audiogramm - Hörtest linkes Ohr bei 250 Hz ",
                               "Audiogramm - Hörtest linkes Ohr bei 500 Hz ",
                               "Audiogramm - Testwiederholung bei 1000 Hz ",
                           }));
  EXPECT_EQ(state.FrequencyTable[0], 250);
  EXPECT_EQ(op.trialTones, 4);
  ASSERT_GE(host.Messages.size(), 3u);
  EXPECT_EQ(host.Messages[0].text, TrialStartText);
  EXPECT_EQ(host.Messages[1].text, TestStartText);
  EXPECT_EQ(host.Messages[1].buttons, ButtonOk | ButtonCancel);
  EXPECT_EQ(host.Messages[1].icon, MessageIcon::Warning);
  EXPECT_EQ(window.NextCaption, "Abbrechen");
  EXPECT_EQ(Row(1, 11)[0], 0);  // the repeat belongs to the left ear only
  EXPECT_GT(Row(0, 11)[0], 1);
}

TEST_F(TestProcedureTest, TheTrialRunTakesTheCalibrationOfItsFrequency) {
  state.CalibrationData[0][3] = {11, 22, 33, 0, -1.5};
  state.CalibrationData[1][3] = {44, 55, 66, 0, 2.5};
  state.CalibrationData[0][5] = {7, 8, 9, 0, 0};
  // Hears everything, and lets go of the button when a tone ends.
  sound.Listener = [](const Presentation&, size_t, double sinceStart) { return sinceStart < 1.0; };
  struct Operator : RunObserver {
    SimTestWindow& window;
    SimHost& host;
    Operator(SimTestWindow& w, SimHost& h) : window(w), host(h) {}
    void PresentationStarted(int32_t, int32_t slot, double) override {
      if (slot == TrialSlot) host.At(host.Seconds() + 0.5, [this] { window.NextClick(); });
    }
  } op(window, host);
  proc.SetObserver(&op);
  proc.RunTest(Slots({0, 3}), false);
  EXPECT_EQ(state.FrequencyTable[0], 500);
  EXPECT_EQ(state.CalibrationData[0][0], state.CalibrationData[0][3]);
  EXPECT_EQ(state.CalibrationData[1][0], state.CalibrationData[1][3]);
  EXPECT_EQ(state.CalibrationData[0][12], state.CalibrationData[0][5]);  // the repeat plays like 1 kHz
  EXPECT_EQ(state.CalibrationData[0][3].LevelOffset, -1.5);              // the table itself is untouched
}

TEST_F(TestProcedureTest, AbortInANewTestLosesEveryFlaggedSlot) {
  state.Settings.Trial = false;
  state.Settings.AutoRetest = false;
  sound.Listener = ThresholdListener(20);
  host.At(75, [this] { window.NextClick(); });  // during the third frequency
  proc.NewTest1Click();
  EXPECT_EQ(Texts().back(), AbortedText);
  EXPECT_FALSE(state.ResultsPresent);
  for (int e = 0; e < 2; ++e)
    for (int r = 0; r < 12; ++r) {
      EXPECT_EQ(Row(e, r)[0], 0) << e << "/" << r;
      EXPECT_EQ(state.CurrentAudiogram.Threshold[e][r], NoResult);
    }
  EXPECT_TRUE(state.AbortRequested);
  EXPECT_FALSE(window.Visible());
  // The abort takes effect at the end of the presentation during which it was made.
  EXPECT_LE(sound.Played.back().start, 75.0);
  EXPECT_GE(sound.Played.back().start + 2.0, 75.0);
}

TEST_F(TestProcedureTest, AbortInARetestPassClearsOnlyTheInterruptedSlot) {
  WithTwoOutliers(state);
  sound.Listener = ThresholdListener(20);
  struct Operator : RunObserver {
    SimTestWindow& window;
    SimHost& host;
    Operator(SimTestWindow& w, SimHost& h) : window(w), host(h) {}
    void SlotStarted(int32_t ear, int32_t) override {
      if (ear == 1) host.At(host.Seconds() + 3, [this] { window.NextClick(); });
    }
  } op(window, host);
  proc.SetObserver(&op);
  proc.Retest1Click();
  EXPECT_EQ(Texts().back(), AbortedText);
  EXPECT_TRUE(state.ResultsPresent);
  EXPECT_EQ(Row(0, 4)[SpreadElement], 0);  // re-measured
  EXPECT_EQ(Row(0, 4)[0], 6);
  EXPECT_EQ(Row(1, 6)[0], 0);  // interrupted
  EXPECT_EQ(state.CurrentAudiogram.Threshold[1][6], NoResult);
  EXPECT_EQ(window.Titles.size(), 2u);  // one pass only
}

TEST_F(TestProcedureTest, NewTestFlagsTheRepeatForBothEarsButOnlyTheLeftRunsIt) {
  state.Settings.Trial = false;
  sound.Listener = ThresholdListener(25);
  proc.NewTest1Click();
  int repeats = 0;
  for (const auto& t : window.Titles) repeats += t == "Audiogramm - Testwiederholung bei 1000 Hz ";
  EXPECT_EQ(repeats, 1);
  EXPECT_EQ(window.Titles.size(), 8u + 1u + 8u);
  EXPECT_EQ(Row(1, 11)[0], 0);
  EXPECT_EQ(state.CurrentAudiogram.Threshold[1][11], NoResult);
  EXPECT_EQ(Texts().back(), "Test procedure completed!");  // no outliers: the retest selects nothing
  EXPECT_TRUE(state.ResultsPresent);
}

TEST_F(TestProcedureTest, TheCommandsCheckTheCalibrationAndAskForInstructions) {
  state.CalibrationLoaded = false;
  host.QueueAnswer(ResultYes);
  proc.NewTest1Click();
  ASSERT_EQ(host.Messages.size(), 1u);
  EXPECT_EQ(host.Messages[0].text, CalibrateFirstText);
  EXPECT_EQ(host.Messages[0].caption, "Information");
  EXPECT_EQ(host.HelpOpened, std::vector<int32_t>{11});
  EXPECT_TRUE(sound.Played.empty());

  state.CalibrationLoaded = true;
  state.Settings.Trial = false;
  std::vector<std::string> asked;
  proc.SetSuppressibleMessage([&](const std::string& text, const std::string& caption, MessageIcon,
                                  uint32_t buttons, const std::string& valueName) {
    asked = {text, caption, valueName};
    EXPECT_EQ(buttons, ButtonYes | ButtonNo);
    return ResultYes;
  });
  proc.NewTest1Click();
  EXPECT_EQ(asked, (std::vector<std::string>{InstructionsQuestionText, "Information", CalibrateFirstText}));
  EXPECT_EQ(host.HelpOpened, (std::vector<int32_t>{11, 14}));
}

TEST_F(TestProcedureTest, RetestRemeasuresOutliersOfAnOpenedFileUntilNoneIsLeft) {
  // An audiogram as read from a file: an outlier in the 1 kHz repeat and one in the right ear.
  state.ResultsPresent = true;
  state.CurrentAudiogram.Reverse[0][11] = {6, 30, 20, 30, 20, 45, 20, 0, 0, 0, 0,
                                           0, 0,  0,  0,  0,  0,  0,  0, 0, 0, 15};
  state.CurrentAudiogram.Reverse[1][9] = {4, 30, 20, 30, 20, 0, 0, 0, 0, 0, 0,
                                          0, 0,  0,  0,  0,  0, 0, 0, 0, 0, 11};
  state.CurrentAudiogram.Reverse[1][2] = {6, 30, 20, 30, 20, 30, 20, 0, 0, 0, 0,
                                          0, 0,  0,  0,  0,  0,  0,  0, 0, 0, 10};
  state.CurrentAudiogram.Threshold[1][2] = 25;
  sound.Listener = ThresholdListener(40);
  proc.Retest1Click();
  EXPECT_EQ(window.Titles, (std::vector<std::string>{"Audiogramm - Testwiederholung bei 1000 Hz ",
                                                     "Audiogramm - Hörtest rechtes Ohr bei 6000 Hz "}));
  EXPECT_EQ(Row(0, 11)[SpreadElement], 0);
  EXPECT_EQ(Row(1, 9)[SpreadElement], 0);
  EXPECT_EQ(state.CurrentAudiogram.Threshold[1][2], 25);  // spread 10 is no outlier
  EXPECT_EQ(Texts(), std::vector<std::string>{"Test procedure completed!"});
}

TEST_F(TestProcedureTest, AnOutlierThatEndsWithOneEntryStaysSelected) {
  state.ResultsPresent = true;
  state.CurrentAudiogram.Reverse[0][6] = {6, 30, 20, 30, 20, 45, 20, 0, 0, 0, 0,
                                          0, 0,  0,  0,  0,  0,  0,  0, 0, 0, 15};
  state.Settings.LevelStart = "60";  // a listener who hears nothing reaches the ceiling at once
  struct Counter : RunObserver {
    int runs = 0;
    SimTestWindow& window;
    SimHost& host;
    Counter(SimTestWindow& w, SimHost& h) : window(w), host(h) {}
    void RunStarted(const TestProperties&, bool) override {
      if (++runs == 3) host.At(host.Seconds() + 0.5, [this] { window.NextClick(); });
    }
  } counter(window, host);
  proc.SetObserver(&counter);
  proc.Retest1Click();
  EXPECT_EQ(counter.runs, 3);
  // The passes that end at the ceiling list nothing new.
  EXPECT_EQ(Texts(), (std::vector<std::string>{CompletedText, CompletedText, AbortedText}));
  EXPECT_EQ(Row(0, 6)[0], 0);  // the aborted third pass cleared it
}

TEST_F(TestProcedureTest, TheTraceStaysInsideItsHistory) {
  // 50 ms tones without pause in a 60 s slot: a pixel step of 0, so the trial trace never restarts.
  // The listener turns the staircase at every other tone, so the trial run goes on until the
  // operator ends it.
  state.Settings.BeepTimeEdit = "0,05";
  state.Settings.PauseTimeEdit = "0";
  state.Settings.TestTimeEdit = "60";
  sound.Listener = ThresholdListener(30);
  struct Operator : RunObserver {
    SimTestWindow& window;
    SimHost& host;
    int tones = 0;
    Operator(SimTestWindow& w, SimHost& h) : window(w), host(h) {}
    void PresentationStarted(int32_t, int32_t, double) override {
      if (++tones == 250) window.NextClick();
    }
  } op(window, host);
  proc.SetObserver(&op);
  host.QueueAnswer(ResultOk);      // the trial's start message
  host.QueueAnswer(ResultCancel);  // the end-of-trial dialog
  proc.RunTest(Slots({0, 5}), false);
  EXPECT_EQ(state.Run.TracePixelStep, 0);
  EXPECT_EQ(op.tones, 250);
  EXPECT_LE(graph.Of(RecordingCanvas::Op::LineTo).size(), 200u + 12u);
}

// On a device that cannot tell when its buffer has played out, every presentation lasts whole
// 50 ms polls: tones of a millisecond with 60 ms of pause take two polls (100 ms) each, so the
// count alone (61 ms each) would let the slot run 49 s before its nominal time reached 30 s. The
// slot ends when its 30 s have passed on the clock, with the time-up entry as always. (The
// listener lets go after the tone, so the button is not held.)
TEST_F(TestProcedureTest, VeryShortTonesEndTheSlotWhenItsTimeHasPassed) {
  sound.WholePolls = true;
  state.Settings.BeepTimeEdit = "0,001";
  state.Settings.PauseTimeEdit = "0,06";
  // Far below the threshold the tone of a millisecond rounds to silence; he presses at the onset
  // all the same and has let go at the next poll.
  sound.ReactionSeconds = 0;
  sound.PressSeconds = 0.03;
  sound.Listener = [](const Presentation&, size_t, double) { return true; };
  EXPECT_EQ(proc.RunTest(Slots({5}), false), RunOutcome::Completed);
  ASSERT_EQ(sound.Played.size(), 300u);
  EXPECT_NEAR(sound.Played.back().start - sound.Played.front().start, 29.9, 1e-6);
  EXPECT_EQ(Row(0, 4)[0], 2);
  EXPECT_EQ(Row(0, 4)[2], 3 - 299 * 3);
  EXPECT_LT(host.Seconds(), 31.0);
}

TEST_F(TestProcedureTest, ATrialRunWithoutALeftEarFrequencyIsSkipped) {
  sound.Listener = ThresholdListener(30);
  proc.RunTest(Slots({0}, {2}), false);
  EXPECT_EQ(window.Titles, std::vector<std::string>{"Audiogramm - Hörtest rechtes Ohr bei 250 Hz "});
  EXPECT_EQ(Texts().front(), TestStartText);
  EXPECT_EQ(host.Messages.front().buttons, ButtonOk);
}

TEST_F(TestProcedureTest, CancelAfterATrialRunAtTheCeilingEndsTheRunQuietly) {
  host.QueueAnswer(ResultOk);
  host.QueueAnswer(ResultCancel);
  const PatientFile before = state.CurrentAudiogram;
  EXPECT_EQ(proc.RunTest(Slots({0, 2, 3}), false), RunOutcome::Aborted);
  EXPECT_EQ(sound.Played.back().levelHL, 72);
  EXPECT_EQ(Texts(), (std::vector<std::string>{TrialStartText, TestStartText}));
  EXPECT_EQ(window.Titles.size(), 1u);
  EXPECT_EQ(state.CurrentAudiogram, before);
  EXPECT_FALSE(window.Visible());
  EXPECT_EQ(sound.Closed, 1);
}

TEST_F(TestProcedureTest, InvalidSettingsAreRefusedBeforeAnythingChanges) {
  struct Case {
    std::string SettingsRecord::*field;
    std::string value;
    std::string named;
  } cases[] = {
      {&SettingsRecord::LevelStart, "2.5", "Anfangspegel"},
      {&SettingsRecord::LevelStart, "", "Anfangspegel"},
      {&SettingsRecord::BeepTimeEdit, "1,5.0", "Signaldauer"},
      {&SettingsRecord::BeepTimeEdit, "0", "Signaldauer"},
      {&SettingsRecord::PauseTimeEdit, "-1", "Lückendauer"},
      {&SettingsRecord::LevelStep, "drei", "Pegelschritt"},
      {&SettingsRecord::TestTimeEdit, "0", "Testdauer pro Frequenz"},
      {&SettingsRecord::ReverseEdit, "25", "Richtungswechsel"},
      {&SettingsRecord::ReverseEdit, "x", "Richtungswechsel"},
  };
  state.ResultsPresent = true;
  state.CurrentAudiogram.Reverse[0][4] = {6, 30, 20, 30, 20, 30, 20};
  state.CurrentAudiogram.Threshold[0][4] = 25;
  const PatientFile before = state.CurrentAudiogram;
  for (const auto& c : cases) {
    AppState copy = state;
    state.Settings.*c.field = c.value;
    host.Messages.clear();
    proc.NewTest1Click();
    ASSERT_EQ(host.Messages.size(), 1u) << c.value;
    EXPECT_NE(host.Messages[0].text.find(c.named), std::string::npos) << host.Messages[0].text;
    EXPECT_EQ(host.Messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(state.CurrentAudiogram, before);
    EXPECT_EQ(sound.OpenedDevice, -100);  // the device was never opened
    EXPECT_EQ(proc.RunTest(Slots({5}), false), RunOutcome::Refused);
    state = copy;
  }
}

TEST_F(TestProcedureTest, ADeviceFailureEndsTheWaitAndTheRun) {
  for (int failOpen : {0, 1}) {
    AppState fresh;
    state = fresh;
    state.CalibrationLoaded = true;
    state.Settings.Trial = false;
    state.Settings.AutoRetest = true;
    host.Messages.clear();
    sound.Played.clear();
    sound.FailOpen = failOpen;
    sound.FailPlayAt = 20;  // in the second frequency
    sound.Listener = ThresholdListener(20);
    proc.NewTest1Click();
    ASSERT_FALSE(host.Messages.empty());
    EXPECT_NE(host.Messages.back().text.find("Fehler bei der Tonausgabe"), std::string::npos);
    EXPECT_EQ(host.Messages.back().icon, MessageIcon::Error);
    EXPECT_EQ(sound.Played.size(), failOpen ? 0u : 20u);
    EXPECT_TRUE(state.AbortRequested);
    EXPECT_FALSE(state.ResultsPresent);
    EXPECT_EQ(Row(0, 1)[0], 0);  // the first frequency was measured, and is lost like in an abort
    EXPECT_FALSE(window.Visible());
  }
}

TEST_F(TestProcedureTest, ASecondRunCannotStartWhileOneIsActive) {
  struct Counter : RunObserver {
    int runs = 0;
    void RunStarted(const TestProperties&, bool) override { ++runs; }
  } counter;
  proc.SetObserver(&counter);
  RunOutcome inner = RunOutcome::Completed;
  host.At(5, [&] {
    inner = proc.RunTest(Slots({3}), false);
    proc.NewTest1Click();
    proc.Retest1Click();
  });
  proc.RunTest(Slots({2}), false);
  EXPECT_EQ(inner, RunOutcome::Refused);
  EXPECT_EQ(counter.runs, 1);
  EXPECT_FALSE(proc.Running());
}

TEST_F(TestProcedureTest, TheResponseSourceIsFixedAtTheStartOfTheRun) {
  state.Settings.rdoJoystick = true;
  host.At(10, [this] { state.Settings.rdoJoystick = false; });
  proc.RunTest(Slots({2}), false);
  ASSERT_FALSE(sound.Sources.empty());
  for (ResponseSource s : sound.Sources) EXPECT_EQ(s, ResponseSource::Joystick);
}

TEST_F(TestProcedureTest, ASelfTesterStartsTheTestByReleasingTheButton) {
  // The listener presses the button while the prompt is up and lets go three seconds later.
  host.Answer = [this](const SimHost::ShownMessage& m) {
    if (m.text == TestStartText) state.Run.ButtonPressed = true;
    return ResultOk;
  };
  host.At(3, [this] { state.Run.ButtonPressed = false; });
  proc.RunTest(Slots({2}), false);
  ASSERT_FALSE(sound.Played.empty());
  EXPECT_GE(sound.Played[0].start, 3.0);
  EXPECT_LT(sound.Played[0].start, 3.2);
}

// The press lands in the start box, so no window of the test sees it and a held key sends no
// more events: the keyboard's own state says when CTRL is let go. Presses while tones play count
// by the keyboard too; without it, the key events alone tell.
TEST_F(TestProcedureTest, TheKeyboardsOwnStateTellsWhenCtrlIsHeldAndLetGo) {
  host.Answer = [this](const SimHost::ShownMessage& m) {
    if (m.text == TestStartText) host.ControlKey = true;
    return ResultOk;
  };
  host.At(3, [this] { host.ControlKey = false; });
  // Within the first presentation (tone and pause, 3 to 5 s) the key is held down; no key event
  // reaches the program.
  host.At(4.6, [this] { host.ControlKey = true; });
  host.At(4.8, [this] { host.ControlKey = false; });
  proc.RunTest(Slots({2}), false);
  ASSERT_GE(sound.Played.size(), 2u);
  EXPECT_GE(sound.Played[0].start, 3.0);
  EXPECT_LT(sound.Played[0].start, 3.2);
  // The first tone (3 dB HL) heard: the staircase turned there.
  EXPECT_EQ(state.CurrentAudiogram.Reverse[0][1][1], 3);
}

}  // namespace
}  // namespace sonavel
