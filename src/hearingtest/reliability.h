// The reliability rules: from a run's record and its audiogram, the false-alarm rate of the
// catch trials, presses held over or too fast, the spread of response times, the 1 kHz repeat
// and the spreads, cross-hearing between the ears, and a verdict with its reasons.
#pragma once

#include "model/audiogram.h"
#include "model/run_record.h"

namespace sonavel {

// "gut", "fraglich", "unzuverlässig": the verdict's German word, as the archive and the CLI
// write it.
const char* VerdictWord(ReliabilityVerdict verdict);

Reliability AssessReliability(const RunRecord& run, const PatientFile& audiogram);

}  // namespace sonavel
