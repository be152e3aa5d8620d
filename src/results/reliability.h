// The reliability rules: from a run's record and its audiogram, the false-alarm rate of the
// catch trials, presses held over or too fast, the spread of response times, the 1 kHz repeat
// and the spreads, cross-hearing between the ears, and a verdict with its reasons.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/audiogram.h"
#include "model/run_record.h"
#include "model/parameters.h"
#include "model/settings.h"

namespace sonavel {

// "gut", "fraglich", "unzuverlässig": the verdict's German word, as the archive and the CLI
// write it.
const char* VerdictWord(ReliabilityVerdict verdict);

// What the rules measure of a run. Every measure is a number that grows with the doubt.
enum class ReliabilityMeasure {
  CatchTrialResponses,  // share of the silent presentations answered: the false-alarm rate
  Contradictions,       // share of the answers that contradict the thresholds (see below)
  HeldAtOnset,          // share of the presentations whose button was already down at the onset
  TooFast,              // share of the presses that began sooner than TooFastMs after the onset
  ResponseTimeSpread,   // standard deviation of the response times of the tones answered, ms
  RepeatDeviation,      // dB between the 1 kHz repeat and the first 1 kHz measurement
  SpreadTooWide,        // results whose reversals still spread over 10 dB after the retests
  BelowAudibleRange,    // thresholds below LowestPlausibleHL
  CrossHearing,         // frequencies where the worse ear may have heard with the better one
};
constexpr size_t ReliabilityMeasureCount = 9;

// What the measures count.
//
// A press sooner than this after a tone's onset is no answer to the tone: a person needs at
// least about 150 ms to hear a tone and move a finger.
constexpr int32_t TooFastMs = 150;
// Contradictions: a press for a silent presentation (counted twice: that there was nothing to
// hear is certain, while a tone near the threshold may go either way), and in the slots with an
// accurate result (whose threshold can be trusted) a press for a tone ContradictionBelowDb or
// more below the slot's threshold and no press for a tone ContradictionAboveDb or more above it. A listener who answers what he hears
// contradicts his thresholds now and then, near them; one who guesses, or whose answers are no
// clear function of the level, far more often.
constexpr int32_t ContradictionBelowDb = 2;
constexpr int32_t ContradictionAboveDb = 2;
constexpr int32_t SilentContradictionWeight = 2;
// Hearing thresholds below this are beyond what a human ear reaches: the button was pressed for
// tones not heard.
constexpr int32_t LowestPlausibleHL = -15;
// One ear's threshold this much above the other's: with supra-aural headphones the head lets
// the tone through to the other ear about 40 to 60 dB quieter, and the better ear's bone
// conduction is at most its air threshold, so the worse ear's value may be the better ear's.
constexpr int32_t CrossHearingDifference = 40;

// One rule: the measure at or above Questionable makes the run "fraglich", at or above
// Unreliable "unzuverlässig". A measure taken over fewer than MinimumCount observations (silent
// presentations, presses, results, ...) says nothing.
struct ReliabilityRule {
  ReliabilityMeasure Measure;
  double Questionable;
  double Unreliable;
  int32_t MinimumCount;
};

// The rules of the verdict, chosen from the simulator's listeners (docs/reliability.md, and
// `sonavel-cli reliability-proof`, which measures them).
constexpr double Never = 1e300;
inline constexpr std::array<ReliabilityRule, ReliabilityMeasureCount> ReliabilityRules = {{
    {ReliabilityMeasure::CatchTrialResponses, 0.20, 0.35, 8},
    {ReliabilityMeasure::Contradictions, 0.145, 0.145, 30},
    {ReliabilityMeasure::HeldAtOnset, 0.04, 0.10, 20},
    {ReliabilityMeasure::TooFast, 0.05, 0.15, 10},
    {ReliabilityMeasure::ResponseTimeSpread, 350, Never, 10},
    {ReliabilityMeasure::RepeatDeviation, 10, Never, 1},
    {ReliabilityMeasure::SpreadTooWide, 2, Never, 1},
    {ReliabilityMeasure::BelowAudibleRange, 1, 3, 1},
    {ReliabilityMeasure::CrossHearing, 1, Never, 1},
}};
// Doubts add up: this many "fraglich" findings together make the run "unzuverlässig".
constexpr int32_t QuestionableFindingsForUnreliable = 2;

// One measure of a run: its value and the number of observations it stands on.
struct MeasureValue {
  double Value = 0;
  int32_t Count = 0;
  int32_t Of = 0;  // for a share: Count of Of
};

// The measures of a run, in the order of ReliabilityMeasure. A result counts as accurate with
// minReversals (InaccurateResult).
using ReliabilityMeasures = std::array<MeasureValue, ReliabilityMeasureCount>;
ReliabilityMeasures MeasureRun(const RunRecord& run, const PatientFile& audiogram,
                               int32_t minReversals = DefaultMinReversals);

// The frequencies (record slots 0..10) where one ear's threshold exceeds the other's by
// CrossHearingDifference or more: the worse ear with the frequency in Hz, left ear first.
std::vector<CrossHearingMark> CrossHearingMarks(const PatientFile& audiogram);

// minReversals: the reversals a result needs to count as accurate (MinReversalsOf the settings).
Reliability AssessReliability(const RunRecord& run, const PatientFile& audiogram,
                              int32_t minReversals = DefaultMinReversals);

// The mark of a worse ear's value that may be the better ear's.
constexpr const char* CrossHearingText = "Überhören möglich – Vertäubung nötig";

// The line of the results window's "Einordnung" section and of the report: "Zuverlässigkeit
// der Antworten: fraglich (3 von 24 Kontrolldarbietungen beantwortet)"; without a recorded run
// (an audiogram opened from a file), that there is no verdict.
std::string ReliabilityLine(const Reliability* reliability);
// "Überhören möglich – Vertäubung nötig: 2000 Hz (R), 4000 Hz (R)"; empty without marks.
std::string CrossHearingLine(const std::vector<CrossHearingMark>& marks);

// The box at the end of a run whose answers cannot be trusted.
std::string UnreliableRunText(const Reliability& reliability);

}  // namespace sonavel
