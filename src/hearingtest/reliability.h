// How far the answers of a run can be trusted: the false-alarm rate of the catch trials,
// presses held over or too fast, the spread of response times, the 1 kHz repeat and the
// spreads, cross-hearing between the ears, and a verdict with its reasons.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/audiogram.h"
#include "model/run_record.h"

namespace sonavel {

enum class ReliabilityVerdict { Good, Questionable, Unreliable };

// "gut", "fraglich", "unzuverlässig": the verdict's German word, as files and the CLI write it.
const char* VerdictWord(ReliabilityVerdict verdict);

struct CrossHearingMark {
  int32_t Ear = 0;        // the worse ear, whose value may be the other ear's
  int32_t Frequency = 0;  // Hz

  friend bool operator==(const CrossHearingMark&, const CrossHearingMark&) = default;
};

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
