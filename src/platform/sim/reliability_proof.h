// The proof of the reliability rules: the simulator's listeners, each tested over many seeds
// with the default settings, and what the verdict said of them beside how far their thresholds
// are from the truth. `sonavel-cli reliability-proof` prints it; a test checks a part of it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "results/reliability.h"
#include "platform/sim/sim_listener.h"

namespace sonavel {

struct ProofListener {
  std::string Name;
  ListenerSettings Listener;
  // A listener who answers what he hears: the verdict ought to call him "gut" (the others ought
  // not to be called so). His thresholds, like every listener's, are the truth the measured ones
  // are compared with.
  bool Reliable = false;
  // Each seed draws the worse ear's thresholds from 70 to 100 dB HL (the better ear at 0).
  bool OneSidedDeafness = false;
};

// The listeners of the proof: a reliable listener (slope 2 dB, false alarms 5 %, lapses 2 %) on
// five audiogram shapes, the guessing one, the random presser, the one on the beat, the stuck
// button, and one ear deaf with an interaural attenuation of 50 dB.
std::vector<ProofListener> ProofListeners();

// One simulated test.
struct ProofRun {
  bool HeldButtonStop = false;  // the run ended with the held-button message
  std::optional<ReliabilityVerdict> Verdict;
  ReliabilityMeasures Measures{};
  int32_t Thresholds = 0;  // measured, compared with the truth
  int32_t Within5 = 0;     // of them within 5 dB of it
  double AbsoluteError = 0;  // sum over them, dB
  // Frequencies where the measured thresholds differ by 40 dB or more, and of them those marked.
  int32_t WideDifferences = 0;
  int32_t WideDifferencesMarked = 0;
};

ProofRun RunProofCase(const ProofListener& listener, uint64_t seed);

// A listener's runs taken together.
struct ProofRow {
  std::string Name;
  int32_t Runs = 0;
  std::array<int32_t, 3> Verdicts{};  // gut, fraglich, unzuverlässig
  int32_t HeldButtonStops = 0;
  int32_t Thresholds = 0, Within5 = 0;
  double AbsoluteError = 0;
  int32_t WideDifferences = 0, WideDifferencesMarked = 0;

  void Add(const ProofRun& run);
  double Share(int32_t count) const { return Runs > 0 ? 100.0 * count / Runs : 0; }
  double MeanAbsoluteError() const { return Thresholds > 0 ? AbsoluteError / Thresholds : 0; }
  double Within5Share() const { return Thresholds > 0 ? 100.0 * Within5 / Thresholds : 0; }
};

}  // namespace sonavel
