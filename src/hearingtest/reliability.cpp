#include "hearingtest/reliability.h"

namespace sonavel {

const char* VerdictWord(ReliabilityVerdict verdict) {
  switch (verdict) {
    case ReliabilityVerdict::Good: return "gut";
    case ReliabilityVerdict::Questionable: return "fraglich";
    case ReliabilityVerdict::Unreliable: return "unzuverlässig";
  }
  return "gut";
}

// Counts what the record holds; the verdict's rules are not here yet.
Reliability AssessReliability(const RunRecord& run, const PatientFile&) {
  Reliability r;
  for (const PresentationRecord& p : run.Presentations) {
    if (!p.CatchTrial) continue;
    ++r.CatchTrials;
    if (p.Heard) ++r.CatchTrialResponses;
  }
  if (r.CatchTrials > 0) r.FalseAlarmRate = static_cast<double>(r.CatchTrialResponses) / r.CatchTrials;
  return r;
}

}  // namespace sonavel
