#include "results/reliability.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/rounding.h"
#include "model/frequencies.h"
#include "results/analysis.h"

namespace sonavel {

namespace {

size_t Index(ReliabilityMeasure m) { return static_cast<size_t>(m); }

MeasureValue Share(int32_t count, int32_t of) {
  return {of > 0 ? static_cast<double>(count) / of : 0.0, count, of};
}

double StandardDeviation(const std::vector<double>& values) {
  if (values.size() < 2) return 0;
  double mean = 0;
  for (double v : values) mean += v;
  mean /= static_cast<double>(values.size());
  double squares = 0;
  for (double v : values) squares += (v - mean) * (v - mean);
  return std::sqrt(squares / static_cast<double>(values.size() - 1));
}

std::string Number(int64_t n) { return n < 0 ? "-" + std::to_string(-n) : std::to_string(n); }

std::string OfText(const MeasureValue& v) { return Number(v.Count) + " von " + Number(v.Of); }

// The short sentence of a rule that found something.
std::string Reason(ReliabilityMeasure measure, const MeasureValue& v) {
  switch (measure) {
    case ReliabilityMeasure::CatchTrialResponses:
      return OfText(v) + " Kontrolldarbietungen beantwortet";
    case ReliabilityMeasure::Contradictions:
      return Number(RoundHalfEven32(100 * v.Value)) + " % der Antworten widersprechen den Hörschwellen";
    case ReliabilityMeasure::HeldAtOnset:
      return "Taster bei " + OfText(v) + " Darbietungen schon vor dem Ton gedrückt";
    case ReliabilityMeasure::TooFast:
      return OfText(v) + " Antworten schneller als " + Number(TooFastMs) + " ms";
    case ReliabilityMeasure::ResponseTimeSpread:
      return "Antwortzeiten streuen um " + Number(RoundHalfEven32(v.Value)) + " ms";
    case ReliabilityMeasure::RepeatDeviation:
      return "Wiederholung bei 1 kHz weicht um " + Number(RoundHalfEven32(v.Value)) + " dB ab";
    case ReliabilityMeasure::SpreadTooWide:
      return "Umkehrpunkte streuen bei " + OfText(v) + " Ergebnissen über " + Number(SpreadLimit) + " dB";
    case ReliabilityMeasure::BelowAudibleRange:
      return OfText(v) + " Hörschwellen unter " + Number(LowestPlausibleHL) + " dB HL";
    case ReliabilityMeasure::CrossHearing:
      return "Überhören möglich bei " + OfText(v) + " Frequenzen";
  }
  return {};
}

std::string Joined(const std::vector<std::string>& parts, const std::string& between) {
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : between) + p;
  return out;
}

}  // namespace

const char* VerdictWord(ReliabilityVerdict verdict) {
  switch (verdict) {
    case ReliabilityVerdict::Good:
      return "gut";
    case ReliabilityVerdict::Questionable:
      return "fraglich";
    case ReliabilityVerdict::Unreliable:
      return "unzuverlässig";
  }
  return "";
}

std::vector<CrossHearingMark> CrossHearingMarks(const PatientFile& a) {
  std::vector<CrossHearingMark> marks;
  for (int32_t ear = 0; ear < EarCount; ++ear)
    for (int32_t r = 0; r < MeasuredSlotCount; ++r) {
      if (!a.HasResult(LeftEar, r) || !a.HasResult(RightEar, r)) continue;
      const int64_t worseBy = int64_t{a.Threshold[ear][r]} - a.Threshold[1 - ear][r];
      if (worseBy >= CrossHearingDifference) marks.push_back({ear, RecordSlotFrequency(DefaultFrequencyTable, r)});
    }
  return marks;
}

ReliabilityMeasures MeasureRun(const RunRecord& run, const PatientFile& a, int32_t minReversals) {
  int32_t presentations = 0, held = 0, presses = 0, fast = 0, catchTrials = 0, catchAnswered = 0;
  int32_t probes = 0, contradictions = 0;
  std::vector<double> responseTimes;
  for (const PresentationRecord& p : run.Presentations) {
    // The trial run is practice, and an interrupted tone was played again.
    if (p.FrequencySlot == TrialSlot || p.Interrupted) continue;
    ++presentations;
    if (p.HeldAtOnset) ++held;
    // A press that began during the presentation; one held over from before is no answer to it.
    const bool pressed = p.ResponseMs >= 0;
    if (pressed) {
      ++presses;
      if (p.ResponseMs < TooFastMs) ++fast;
    }
    const int32_t r = RecordSlotOf(p.FrequencySlot);
    const bool accurate = r >= 0 && r < RecordSlotCount && a.HasResult(p.Ear, r) &&
                          !InaccurateResult(a, p.Ear, r, minReversals);
    if (p.CatchTrial) {
      ++catchTrials;
      probes += SilentContradictionWeight;
      if (pressed) {
        ++catchAnswered;
        contradictions += SilentContradictionWeight;
      }
      continue;
    }
    if (pressed) responseTimes.push_back(p.ResponseMs);
    if (!accurate) continue;
    const double above = p.LevelHL - a.Threshold[p.Ear][r];
    if (above <= -ContradictionBelowDb) {
      ++probes;
      if (pressed) ++contradictions;
    } else if (above >= ContradictionAboveDb) {
      ++probes;
      if (!p.Heard) ++contradictions;
    }
  }

  ReliabilityMeasures m{};
  m[Index(ReliabilityMeasure::CatchTrialResponses)] = Share(catchAnswered, catchTrials);
  m[Index(ReliabilityMeasure::Contradictions)] = Share(contradictions, probes);
  m[Index(ReliabilityMeasure::HeldAtOnset)] = Share(held, presentations);
  m[Index(ReliabilityMeasure::TooFast)] = Share(fast, presses);
  m[Index(ReliabilityMeasure::ResponseTimeSpread)] = {StandardDeviation(responseTimes), 0,
                                                      static_cast<int32_t>(responseTimes.size())};
  // The repeat says something only when both measurements reached their reversals: a repeat that
  // ran out of time (it starts where 8 kHz ended) tells of the procedure, not of the listener.
  const auto accurate = [&](int32_t slot) {
    return a.HasResult(LeftEar, slot) && !InaccurateResult(a, LeftEar, slot, minReversals);
  };
  if (accurate(RepeatRecordSlot) && accurate(RecordSlot1000))
    m[Index(ReliabilityMeasure::RepeatDeviation)] = {
        std::abs(static_cast<double>(a.Threshold[LeftEar][RepeatRecordSlot]) - a.Threshold[LeftEar][RecordSlot1000]),
        0, 1};
  int32_t measured = 0, wide = 0, results = 0, low = 0, pairs = 0;
  for (int32_t e = 0; e < EarCount; ++e)
    for (int32_t r = 0; r < RecordSlotCount; ++r) {
      if (a.Reverse[e][r][0] > 0) ++measured;
      if (SpreadTooWide(a.Reverse[e][r])) ++wide;
      if (!a.HasResult(e, r)) continue;
      ++results;
      if (a.Threshold[e][r] < LowestPlausibleHL) ++low;
    }
  for (int32_t r = 0; r < MeasuredSlotCount; ++r) pairs += a.HasResult(LeftEar, r) && a.HasResult(RightEar, r);
  m[Index(ReliabilityMeasure::SpreadTooWide)] = {static_cast<double>(wide), wide, measured};
  m[Index(ReliabilityMeasure::BelowAudibleRange)] = {static_cast<double>(low), low, results};
  const auto marks = static_cast<int32_t>(CrossHearingMarks(a).size());
  m[Index(ReliabilityMeasure::CrossHearing)] = {static_cast<double>(marks), marks, pairs};
  return m;
}

Reliability AssessReliability(const RunRecord& run, const PatientFile& a, int32_t minReversals) {
  const ReliabilityMeasures m = MeasureRun(run, a, minReversals);
  Reliability r;
  const MeasureValue& catchTrials = m[Index(ReliabilityMeasure::CatchTrialResponses)];
  r.CatchTrials = catchTrials.Of;
  r.CatchTrialResponses = catchTrials.Count;
  r.FalseAlarmRate = catchTrials.Value;
  r.HeldAtOnset = m[Index(ReliabilityMeasure::HeldAtOnset)].Count;
  r.TooFast = m[Index(ReliabilityMeasure::TooFast)].Count;
  r.ResponseTimeSpreadMs = m[Index(ReliabilityMeasure::ResponseTimeSpread)].Value;
  if (m[Index(ReliabilityMeasure::RepeatDeviation)].Of > 0)
    r.RepeatDeviation = a.Threshold[LeftEar][RepeatRecordSlot] - a.Threshold[LeftEar][RecordSlot1000];
  r.SlotsOverSpreadLimit = m[Index(ReliabilityMeasure::SpreadTooWide)].Count;
  r.CrossHearing = CrossHearingMarks(a);

  int32_t questionable = 0;
  bool unreliable = false;
  for (const ReliabilityRule& rule : ReliabilityRules) {
    const MeasureValue& v = m[Index(rule.Measure)];
    if (v.Of < rule.MinimumCount || v.Value < rule.Questionable) continue;
    if (v.Value >= rule.Unreliable)
      unreliable = true;
    else
      ++questionable;
    r.Reasons.push_back(Reason(rule.Measure, v));
  }
  r.Verdict = unreliable || questionable >= QuestionableFindingsForUnreliable ? ReliabilityVerdict::Unreliable
              : questionable > 0                                             ? ReliabilityVerdict::Questionable
                                                                             : ReliabilityVerdict::Good;
  return r;
}

std::string ReliabilityLine(const Reliability* r) {
  if (!r)
    return "Keine Einordnung der Zuverlässigkeit: Zu einem Audiogramm aus einer Datei ist kein Testablauf "
           "aufgezeichnet.";
  const std::string verdict = std::string("Zuverlässigkeit der Antworten: ") + VerdictWord(r->Verdict);
  return r->Reasons.empty() ? verdict : verdict + " (" + Joined(r->Reasons, "; ") + ")";
}

std::string CrossHearingLine(const std::vector<CrossHearingMark>& marks) {
  if (marks.empty()) return {};
  std::vector<std::string> places;
  for (const CrossHearingMark& m : marks)
    places.push_back(Number(m.Frequency) + " Hz (" + (m.Ear == LeftEar ? "L" : "R") + ")");
  return std::string(CrossHearingText) + ": " + Joined(places, ", ");
}

std::string UnreliableRunText(const Reliability& r) {
  return "Die Antworten dieses Tests sind unzuverlässig: " + Joined(r.Reasons, "; ") +
         ".\nDie gemessenen Hörschwellen können deutlich von den wahren abweichen. Bitte erklären Sie der "
         "Testperson die Aufgabe noch einmal und wiederholen Sie den Test.";
}

}  // namespace sonavel
