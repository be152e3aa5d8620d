// What a run recorded beside the audiogram: every presentation as the listener met it. The
// audiogram file has no room for it; it lives with the audiogram in memory (AppState::LastRun)
// and in the archive, and the reliability rules read it.
#pragma once

#include <cstdint>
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

}  // namespace sonavel
