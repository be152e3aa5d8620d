#include "results/reliability.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace sonavel {
namespace {

// An audiogram whose left 1 kHz (frequency slot 5) is an accurate result at 20 dB HL, and a run
// of 100 tones at 30 dB HL there, each answered 400 ms after its onset: nothing to doubt.
struct Answers {
  Answers() {
    audiogram.Reverse[LeftEar][RecordSlot1000] = {6, 21, 18, 21, 18, 21, 18, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3};
    audiogram.Threshold[LeftEar][RecordSlot1000] = 20;
    for (int i = 0; i < 100; ++i) Tone(30, 400);
  }
  PresentationRecord& Tone(double level, int32_t ms, bool held = false) {
    PresentationRecord p;
    p.Ear = LeftEar;
    p.FrequencySlot = Slot1000;
    p.Frequency = 1000;
    p.LevelHL = level;
    p.HeldAtOnset = held;
    p.Heard = held || ms >= 0;
    p.ResponseMs = ms;
    record.Presentations.push_back(p);
    return record.Presentations.back();
  }
  PresentationRecord& Silent(bool pressed) {
    PresentationRecord& p = Tone(23, pressed ? 400 : -1);
    p.CatchTrial = true;
    return p;
  }
  Reliability Assess() const { return AssessReliability(record, audiogram); }

  RunRecord record{{}, true};
  PatientFile audiogram;
};

TEST(Reliability, AReliableRunIsGood) {
  const Reliability r = Answers().Assess();
  EXPECT_EQ(r.Verdict, ReliabilityVerdict::Good);
  EXPECT_TRUE(r.Reasons.empty());
  EXPECT_STREQ(VerdictWord(r.Verdict), "gut");
  EXPECT_STREQ(VerdictWord(ReliabilityVerdict::Questionable), "fraglich");
  EXPECT_STREQ(VerdictWord(ReliabilityVerdict::Unreliable), "unzuverlässig");
}

// Each rule at its cut-offs: just below says nothing, at "fraglich" it makes the run fraglich,
// at "unzuverlässig" unzuverlässig; the reason says what was found.
TEST(Reliability, EachRuleJudgesAtItsCutOffs) {
  struct Case {
    const char* what;
    std::function<void(Answers&)> make;
    ReliabilityVerdict verdict;
    std::string reason;  // empty: none
  };
  const auto silent = [](int answered, int of) {
    return [=](Answers& r) {
      for (int i = 0; i < of; ++i) r.Silent(i < answered);
    };
  };
  const auto held = [](int n) {
    return [=](Answers& r) {
      for (int i = 0; i < n; ++i) r.record.Presentations[static_cast<size_t>(i)].HeldAtOnset = true;
    };
  };
  const auto fast = [](int n) {
    return [=](Answers& r) {
      for (int i = 0; i < n; ++i) r.record.Presentations[static_cast<size_t>(i)].ResponseMs = TooFastMs - 1;
    };
  };
  const auto below = [](int n) {
    return [=](Answers& r) {
      for (int i = 0; i < n; ++i) r.Tone(20 - ContradictionBelowDb, 400);
    };
  };
  const auto low = [](int n) {
    return [=](Answers& r) {
      for (int s = 0; s < n; ++s) r.audiogram.Threshold[RightEar][s] = LowestPlausibleHL - 1;
    };
  };
  const Case cases[] = {
      // Silent presentations: 20 % answered is fraglich, 35 % unzuverlässig; fewer than 8 say
      // nothing of their own. (Among 100 tones they stay below the contradiction rule.)
      {"silent 3 of 20", silent(3, 20), ReliabilityVerdict::Good, ""},
      {"silent 4 of 20", silent(4, 20), ReliabilityVerdict::Questionable, "4 von 20 Kontrolldarbietungen beantwortet"},
      {"silent 7 of 20", silent(7, 20), ReliabilityVerdict::Unreliable, "7 von 20 Kontrolldarbietungen beantwortet"},
      {"silent 7 of 7", silent(7, 7), ReliabilityVerdict::Good, ""},
      // Contradictions: tones answered 2 dB or more below the threshold, among the 100 heard
      // above it: 17 of 117 is 14.5 %.
      {"below 16", below(16), ReliabilityVerdict::Good, ""},
      {"below 17", below(17), ReliabilityVerdict::Unreliable,
       "15 % der Antworten widersprechen den Hörschwellen"},
      // Held at the onset: 4 % fraglich, 10 % unzuverlässig.
      {"held 3", held(3), ReliabilityVerdict::Good, ""},
      {"held 4", held(4), ReliabilityVerdict::Questionable, "Taster bei 4 von 100 Darbietungen schon vor dem Ton gedrückt"},
      {"held 10", held(10), ReliabilityVerdict::Unreliable, "Taster bei 10 von 100 Darbietungen schon vor dem Ton gedrückt"},
      // Too fast: 5 % fraglich, 15 % unzuverlässig.
      {"fast 4", fast(4), ReliabilityVerdict::Good, ""},
      {"fast 5", fast(5), ReliabilityVerdict::Questionable, "5 von 100 Antworten schneller als 150 ms"},
      {"fast 15", fast(15), ReliabilityVerdict::Unreliable, "15 von 100 Antworten schneller als 150 ms"},
      // Thresholds below the audible range: one fraglich, three unzuverlässig.
      {"low 1", low(1), ReliabilityVerdict::Questionable, "1 von 2 Hörschwellen unter -15 dB HL"},
      {"low 3", low(3), ReliabilityVerdict::Unreliable, "3 von 4 Hörschwellen unter -15 dB HL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Answers run;
    c.make(run);
    const Reliability r = run.Assess();
    EXPECT_EQ(r.Verdict, c.verdict) << testing::PrintToString(r.Reasons);
    if (c.reason.empty())
      EXPECT_TRUE(r.Reasons.empty()) << testing::PrintToString(r.Reasons);
    else
      EXPECT_EQ(r.Reasons, std::vector<std::string>{c.reason});
  }
}

// The response times of the tones answered: a standard deviation of 350 ms or more is fraglich.
TEST(Reliability, WidelyScatteredResponseTimesAreQuestionable) {
  for (const auto& [spread, verdict] : {std::pair{340, ReliabilityVerdict::Good}, {360, ReliabilityVerdict::Questionable}}) {
    Answers run;
    // Half at 400 + d, half at 400 - d ms: a standard deviation of d (a little more, n - 1).
    for (size_t i = 0; i < run.record.Presentations.size(); ++i)
      run.record.Presentations[i].ResponseMs = 700 + (i % 2 ? spread : -spread);
    const Reliability r = run.Assess();
    EXPECT_EQ(r.Verdict, verdict) << spread;
    EXPECT_NEAR(r.ResponseTimeSpreadMs, spread, 2);
  }
}

// The 1 kHz repeat: 10 dB off is fraglich, but only when both measurements reached their
// reversals; a repeat that ran out of time tells of the procedure, not of the listener.
TEST(Reliability, TheRepeatCountsWhenBothMeasurementsAreAccurate) {
  Answers run;
  run.audiogram.Reverse[LeftEar][RepeatRecordSlot] = run.audiogram.Reverse[LeftEar][RecordSlot1000];
  run.audiogram.Threshold[LeftEar][RepeatRecordSlot] = 30;
  Reliability r = run.Assess();
  EXPECT_EQ(r.Verdict, ReliabilityVerdict::Questionable);
  EXPECT_EQ(r.Reasons, std::vector<std::string>{"Wiederholung bei 1 kHz weicht um 10 dB ab"});
  EXPECT_EQ(r.RepeatDeviation, 10);
  run.audiogram.Threshold[LeftEar][RepeatRecordSlot] = 29;
  EXPECT_EQ(run.Assess().Verdict, ReliabilityVerdict::Good);
  run.audiogram.Threshold[LeftEar][RepeatRecordSlot] = 40;
  run.audiogram.Reverse[LeftEar][RepeatRecordSlot][0] = 4;  // ran out of time: inaccurate
  r = run.Assess();
  EXPECT_EQ(r.Verdict, ReliabilityVerdict::Good);
  EXPECT_EQ(r.RepeatDeviation, std::nullopt);
  EXPECT_EQ(AssessReliability(run.record, run.audiogram, 4).Verdict, ReliabilityVerdict::Questionable);
}

// Doubts add up: two findings that are each fraglich make the run unzuverlässig.
TEST(Reliability, TwoQuestionableFindingsMakeItUnreliable) {
  Answers run;
  for (int i = 0; i < 4; ++i) run.record.Presentations[static_cast<size_t>(i)].HeldAtOnset = true;
  run.audiogram.Threshold[RightEar][0] = LowestPlausibleHL - 1;
  const Reliability r = run.Assess();
  EXPECT_EQ(r.Verdict, ReliabilityVerdict::Unreliable);
  EXPECT_EQ(r.Reasons.size(), 2u);
}

// The trial run is practice and an interrupted tone was played again: neither counts.
TEST(Reliability, TheTrialRunAndInterruptedTonesDoNotCount) {
  Answers run;
  for (int i = 0; i < 50; ++i) {
    run.Tone(30, 50).FrequencySlot = TrialSlot;
    run.Tone(30, 50).Interrupted = true;
  }
  EXPECT_EQ(run.Assess().Verdict, ReliabilityVerdict::Good);
  EXPECT_EQ(run.Assess().TooFast, 0);
}

// What the result counts, as the archive and the CLI store it.
TEST(Reliability, TheResultCountsWhatItFound) {
  Answers run;
  for (int i = 0; i < 10; ++i) run.Silent(i < 2);
  run.record.Presentations[0].HeldAtOnset = true;
  run.record.Presentations[1].ResponseMs = 100;
  const Reliability r = run.Assess();
  EXPECT_EQ(r.CatchTrials, 10);
  EXPECT_EQ(r.CatchTrialResponses, 2);
  EXPECT_DOUBLE_EQ(r.FalseAlarmRate, 0.2);
  EXPECT_EQ(r.HeldAtOnset, 1);
  EXPECT_EQ(r.TooFast, 1);
  EXPECT_EQ(r.SlotsOverSpreadLimit, 0);
}

// Cross-hearing: where one ear's threshold is 40 dB or more above the other's, the worse ear's
// value is marked; it needs both ears' results.
TEST(Reliability, CrossHearingMarksTheWorseEar) {
  PatientFile a;
  const struct {
    int32_t slot, left, right;
  } rows[] = {{1, 0, 39}, {2, 0, 40}, {4, 55, 10}, {6, 0, NoResult}, {8, 5, 70}};
  for (const auto& row : rows) {
    a.Threshold[LeftEar][row.slot] = row.left;
    a.Threshold[RightEar][row.slot] = row.right;
  }
  EXPECT_EQ(CrossHearingMarks(a),
            (std::vector<CrossHearingMark>{{LeftEar, 1000}, {RightEar, 500}, {RightEar, 4000}}));
  EXPECT_EQ(CrossHearingLine(CrossHearingMarks(a)),
            "Überhören möglich – Vertäubung nötig: 1000 Hz (L), 500 Hz (R), 4000 Hz (R)");
  EXPECT_EQ(CrossHearingLine({}), "");
  // In the verdict: fraglich, with its reason.
  const Reliability r = AssessReliability(RunRecord{}, a);
  EXPECT_EQ(r.Verdict, ReliabilityVerdict::Questionable);
  EXPECT_EQ(r.Reasons, std::vector<std::string>{"Überhören möglich bei 3 von 4 Frequenzen"});
}

TEST(Reliability, TheLinesSayTheVerdictAndWhyOrThatThereIsNone) {
  Answers run;
  for (int i = 0; i < 10; ++i) run.Silent(i < 4);
  for (int i = 0; i < 5; ++i) run.record.Presentations[static_cast<size_t>(i)].HeldAtOnset = true;
  const Reliability r = run.Assess();
  EXPECT_EQ(ReliabilityLine(&r),
            "Zuverlässigkeit der Antworten: unzuverlässig (4 von 10 Kontrolldarbietungen beantwortet; Taster bei "
            "5 von 110 Darbietungen schon vor dem Ton gedrückt)");
  EXPECT_EQ(UnreliableRunText(r),
            "Die Antworten dieses Tests sind unzuverlässig: 4 von 10 Kontrolldarbietungen beantwortet; Taster bei "
            "5 von 110 Darbietungen schon vor dem Ton gedrückt.\nDie gemessenen Hörschwellen können deutlich "
            "von den wahren abweichen. Bitte erklären Sie der Testperson die Aufgabe noch einmal und "
            "wiederholen Sie den Test.");
  const Reliability good = Answers().Assess();
  EXPECT_EQ(ReliabilityLine(&good), "Zuverlässigkeit der Antworten: gut");
  EXPECT_EQ(ReliabilityLine(nullptr),
            "Keine Einordnung der Zuverlässigkeit: Zu einem Audiogramm aus einer Datei ist kein Testablauf "
            "aufgezeichnet.");
}

}  // namespace
}  // namespace sonavel
