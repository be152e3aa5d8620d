// A simulated listener who answers through the real response path. At every event pump it looks
// at the buffer the simulated wave output is playing at that moment and at the simulated mixer's
// levels, works out the hearing level at the ear, and holds the response button from a reaction
// time after the tone's onset until the tone's end when it hears the tone. Besides the listener
// who answers what he hears, it plays the listeners a real test meets: one who presses at random
// moments, a stuck button, one who presses on the beat of the presentations, and a head that
// lets a tone through to the other ear.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "hearingtest/views.h"
#include "mixer/mixer_discovery.h"
#include "model/audiogram.h"
#include "platform/sim/buffer_analysis.h"
#include "platform/sim/sim_endpoint_volume.h"
#include "platform/sim/sim_host.h"
#include "platform/sim/sim_mixer.h"
#include "platform/sim/sim_wave_out.h"

namespace sonavel {

// Never: hears nothing; Always: presses for every tone; Thresholds: answers what he hears;
// Random: presses at random moments whatever sounds; Stuck: the button is down from the start.
enum class ListenerKind { Never, Always, Thresholds, Random, Stuck };

struct ListenerSettings {
  ListenerKind kind = ListenerKind::Thresholds;
  // dB HL per ear at each test frequency, in the order of TestFrequencies (125 Hz .. 8 kHz).
  std::array<std::array<double, MeasuredSlotCount>, EarCount> thresholds{};
  double reactionSeconds = 0.3;
  // What the card and the headphones give: the hearing level at the ear of a full-scale tone
  // with the card's volumes at full. 70 makes the test's scale exact without a calibration (a
  // full-scale tone is the test's ceiling, 70 dB HL); a louder card needs its volumes lowered,
  // which a calibration by ear finds.
  double fullScaleHL = 70.0;
  // With a slope s (dB) a tone L dB above threshold is heard with probability 1 / (1 + e^(-L/s)).
  std::optional<double> slope;
  double falseAlarm = 0;  // probability of pressing for a tone not heard
  double lapse = 0;       // probability of missing a tone heard
  uint64_t seed = 1;
  // Random: presses per second, each held for pressSeconds.
  double pressRate = 0.5;
  double pressSeconds = 0.3;
  // Also presses on the beat of the presentations, whether he hears or not: from a moment
  // around the next onset (as the one before predicts it) for pressSeconds.
  bool anticipate = false;
  // A tone to one ear also reaches the other ear this many dB quieter; none: it does not.
  std::optional<double> interauralAttenuation;
};

// A threshold list as the options give it, "T1,...,T11": reads the items into `out` with
// `number` (which throws for an item that is no number) and returns how many there were, at most
// MeasuredSlotCount + 1 (a list that goes on is not read further).
size_t ReadThresholdList(const std::string& text, const std::function<double(const std::string&)>& number,
                         std::array<double, MeasuredSlotCount>& out);

// The record slot (0..10) of the test frequency nearest to `hz`.
int32_t NearestTestFrequencySlot(double hz);

class SimListener {
 public:
  // `press` is how the listener works the button (a CTRL key event or the simulated joystick).
  SimListener(ListenerSettings settings, SimHost& host, const SimWaveOut& wave, const SimMixer& mixer,
              const Mixer& mixerAccess, const SimEndpointVolume& endpoint, const bool& useEndpointVolume,
              std::function<void(bool pressed)> press);

  // Starts listening at every event pump of the host.
  void Attach();
  void Poll();
  // The run says that its next presentation is silent: he meets it as a tone he does not hear
  // (a false alarm with its chance; the listener who presses for every tone presses). A tone too
  // quiet to leave a sample is silent too, but nothing tells him to listen for it.
  void SilentPresentationComing() { silentComing_ = true; }

  // The hearing level at the ear of the buffer sounding now, or nothing when none sounds.
  std::optional<double> LevelAtEar(const SimWaveOut::Submission& s, const BufferAnalysis& a) const;

  int64_t Presses = 0;

 private:
  double GainDb(const TMixUnsignedControl& control, int32_t channel) const;
  double Chance(double levelHL, double threshold) const;
  bool Decide(double p);
  bool Hears(const BufferAnalysis& a, double levelHL);
  double Uniform();
  // Whether the random presser or the one on the beat has the button down at `now`.
  bool RandomPressAt(double now);
  bool BeatPressAt(double now) const;

  ListenerSettings settings_;
  SimHost& host_;
  const SimWaveOut& wave_;
  const SimMixer& mixer_;
  const Mixer& mixerAccess_;
  const SimEndpointVolume& endpoint_;
  const bool& useEndpointVolume_;
  std::function<void(bool)> press_;
  bool pressed_ = false;
  // Per submission: what the buffer holds and whether the tone is heard.
  size_t current_ = static_cast<size_t>(-1);
  BufferAnalysis analysis_;
  bool heard_ = false;
  bool silentComing_ = false;
  bool silentPresentation_ = false;
  uint64_t rng_;
  std::optional<double> nextRandomPress_;
  double pressUntil_ = -1;
  std::optional<double> beatFrom_;
};

// Passes a run's progress on to another observer (or none) and tells the listener of every silent
// presentation: the simulator, the demonstration and the widget tests put it in front of theirs.
class ListenerHint : public RunObserver {
 public:
  ListenerHint(SimListener& listener, RunObserver* next) : listener_(listener), next_(next) {}
  RunObserver* Next() const { return next_; }

  void RunStarted(const TestProperties& props, bool autoRetest) override {
    if (next_) next_->RunStarted(props, autoRetest);
  }
  void SlotStarted(int32_t ear, int32_t frequencySlot) override {
    if (next_) next_->SlotStarted(ear, frequencySlot);
  }
  void PresentationStarted(int32_t ear, int32_t frequencySlot, double levelHL) override {
    if (next_) next_->PresentationStarted(ear, frequencySlot, levelHL);
  }
  void SilentPresentationStarted(int32_t ear, int32_t frequencySlot, double levelHL) override {
    listener_.SilentPresentationComing();
    if (next_) next_->SilentPresentationStarted(ear, frequencySlot, levelHL);
  }
  void RunEnded(bool aborted) override {
    if (next_) next_->RunEnded(aborted);
  }

 private:
  SimListener& listener_;
  RunObserver* next_;
};

}  // namespace sonavel
