#include "platform/sim/reliability_proof.h"

#include <cmath>

#include "hearingtest/procedure.h"
#include "model/frequencies.h"
#include "platform/sim/simulation.h"

namespace sonavel {

namespace {

using Shape = std::array<double, MeasuredSlotCount>;

// 125 250 500 750 1000 1500 2000 3000 4000 6000 8000 Hz
constexpr Shape Normal = {10, 5, 5, 5, 5, 5, 5, 10, 10, 15, 15};
constexpr Shape Presbycusis = {15, 15, 15, 20, 20, 25, 30, 40, 50, 60, 65};
constexpr Shape NoiseNotch = {10, 10, 10, 10, 10, 15, 20, 40, 50, 35, 20};
constexpr Shape Flat45 = {45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45};
constexpr Shape Sloping = {15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65};
constexpr Shape Ten = {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10};

ListenerSettings With(const Shape& left, const Shape& right) {
  ListenerSettings l;
  l.thresholds = {left, right};
  return l;
}

ListenerSettings Reliable(const Shape& shape) {
  ListenerSettings l = With(shape, shape);
  l.slope = 2;
  l.falseAlarm = 0.05;
  l.lapse = 0.02;
  return l;
}

uint64_t Mixed(uint64_t seed) {
  uint64_t z = seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

std::vector<ProofListener> ProofListeners() {
  std::vector<ProofListener> out = {
      {"reliable, normal hearing", Reliable(Normal), true, false},
      {"reliable, presbycusis", Reliable(Presbycusis), true, false},
      {"reliable, noise notch", Reliable(NoiseNotch), true, false},
      {"reliable, flat 45 dB", Reliable(Flat45), true, false},
      {"reliable, sloping loss", Reliable(Sloping), true, false},
  };
  ListenerSettings guessing = With(Ten, Ten);
  guessing.falseAlarm = 0.2;
  guessing.slope = 4;
  out.push_back({"guessing (--false-alarm 0.2 --slope 4)", guessing, false, false});
  ListenerSettings random = With(Ten, Ten);
  random.kind = ListenerKind::Random;
  out.push_back({"random presses (--listener random)", random, false, false});
  ListenerSettings beat = With(Ten, Ten);
  beat.anticipate = true;
  out.push_back({"on the beat (--anticipate)", beat, false, false});
  ListenerSettings stuck = With(Ten, Ten);
  stuck.kind = ListenerKind::Stuck;
  out.push_back({"stuck button (--listener stuck)", stuck, false, false});
  ListenerSettings deaf = Reliable(Normal);
  deaf.interauralAttenuation = 50;
  out.push_back({"one ear deaf (--interaural-attenuation 50)", deaf, false, true});
  return out;
}

ProofRun RunProofCase(const ProofListener& listener, uint64_t seed) {
  SimulationSetup setup;
  setup.listener = listener.Listener;
  setup.listener.seed = seed;
  if (listener.OneSidedDeafness) {
    // The left ear hears normally at 0 dB HL; the right one lies somewhere from 70 to 100.
    setup.listener.thresholds[LeftEar].fill(0);
    for (int32_t r = 0; r < MeasuredSlotCount; ++r)
      setup.listener.thresholds[RightEar][r] =
          70.0 + 30.0 * static_cast<double>(Mixed(seed * 16 + static_cast<uint64_t>(r)) >> 11) * 0x1.0p-53;
  }
  const SimulationResult result = RunSimulation(setup);

  ProofRun run;
  for (const std::string& m : result.messages) run.HeldButtonStop = run.HeldButtonStop || m.rfind(ButtonHeldText, 0) == 0;
  const PatientFile& a = result.state.CurrentAudiogram;
  if (result.state.LastRun) {
    const Reliability r = AssessReliability(*result.state.LastRun, a);
    run.Verdict = r.Verdict;
    run.Measures = MeasureRun(*result.state.LastRun, a);
    for (int32_t slot = 0; slot < MeasuredSlotCount; ++slot) {
      if (!a.HasResult(LeftEar, slot) || !a.HasResult(RightEar, slot)) continue;
      if (std::abs(a.Threshold[LeftEar][slot] - a.Threshold[RightEar][slot]) < CrossHearingDifference) continue;
      ++run.WideDifferences;
      for (const CrossHearingMark& mark : r.CrossHearing)
        if (mark.Frequency == TestFrequencies[slot].Hz) ++run.WideDifferencesMarked;
    }
  }
  // Every measured threshold against the listener's own (the 1 kHz repeat against 1 kHz).
  for (int32_t ear = 0; ear < EarCount; ++ear)
    for (int32_t slot = 0; slot < RecordSlotCount; ++slot) {
      if (!a.HasResult(ear, slot)) continue;
      const double truth = setup.listener.thresholds[ear][slot == RepeatRecordSlot ? RecordSlot1000 : slot];
      const double error = std::abs(a.Threshold[ear][slot] - truth);
      ++run.Thresholds;
      run.AbsoluteError += error;
      if (error <= 5) ++run.Within5;
    }
  return run;
}

void ProofRow::Add(const ProofRun& run) {
  ++Runs;
  if (run.HeldButtonStop) ++HeldButtonStops;
  if (run.Verdict) ++Verdicts[static_cast<size_t>(*run.Verdict)];
  Thresholds += run.Thresholds;
  Within5 += run.Within5;
  AbsoluteError += run.AbsoluteError;
  WideDifferences += run.WideDifferences;
  WideDifferencesMarked += run.WideDifferencesMarked;
}

}  // namespace sonavel
