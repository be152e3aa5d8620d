// What a run recorded beside the audiogram: every presentation as the listener met it, and the
// reliability that the rules find in it. The audiogram file has no room for either; they live
// with the audiogram in memory (AppState::LastRun) and in the archive.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sonavel {

struct PresentationRecord {
  int32_t Ear = 0;            // 0 left, 1 right
  int32_t FrequencySlot = 0;  // 0..12 (0 the trial run, 12 the 1 kHz repeat)
  int32_t Frequency = 0;      // Hz
  double LevelHL = 0;         // dB HL of the tone (of the silent place, for a catch trial)
  int32_t Pass = 0;           // 0 the test itself, 1.. the retest passes that followed it
  bool CatchTrial = false;    // silent: no tone was played
  bool HeldAtOnset = false;   // the button was already down at the presentation's first poll
  bool Heard = false;         // the button was down at some poll of the presentation
  // From the tone's onset to the first poll that saw the button go down (a press that began
  // during the presentation); -1 when there was none.
  int32_t ResponseMs = -1;
  // The tone was interrupted on its way to the ear (an underflow of the output) and played
  // again; such a presentation does not count.
  bool Interrupted = false;

  friend bool operator==(const PresentationRecord&, const PresentationRecord&) = default;
};

// One New Test (or Retest command) from its first presentation to its end, the automatic retest
// passes included.
struct RunRecord {
  std::vector<PresentationRecord> Presentations;
  bool CatchTrialsOn = false;  // the setting at the run's start

  friend bool operator==(const RunRecord&, const RunRecord&) = default;
};

enum class ReliabilityVerdict { Good, Questionable, Unreliable };

struct CrossHearingMark {
  int32_t Ear = 0;        // the worse ear, whose value may be the other ear's
  int32_t Frequency = 0;  // Hz

  friend bool operator==(const CrossHearingMark&, const CrossHearingMark&) = default;
};

// How far the answers of a run can be trusted (results/reliability.h computes it).
struct Reliability {
  ReliabilityVerdict Verdict = ReliabilityVerdict::Good;
  int32_t CatchTrials = 0;
  int32_t CatchTrialResponses = 0;
  double FalseAlarmRate = 0;  // CatchTrialResponses / CatchTrials; 0 without catch trials
  int32_t HeldAtOnset = 0;    // presentations whose button was already down at onset
  int32_t TooFast = 0;        // responses faster than a person can answer
  double ResponseTimeSpreadMs = 0;  // standard deviation of the response times of heard tones
  std::optional<int32_t> RepeatDeviation;  // dB between the two 1 kHz measurements
  int32_t SlotsOverSpreadLimit = 0;
  std::vector<CrossHearingMark> CrossHearing;
  std::vector<std::string> Reasons;  // short German sentences, in the order of the rules

  friend bool operator==(const Reliability&, const Reliability&) = default;
};

}  // namespace sonavel
