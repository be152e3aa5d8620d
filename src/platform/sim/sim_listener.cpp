#include "platform/sim/sim_listener.h"

#include <cmath>
#include <limits>
#include <sstream>

#include "model/frequencies.h"

namespace sonavel {

size_t ReadThresholdList(const std::string& text, const std::function<double(const std::string&)>& number,
                         std::array<double, MeasuredSlotCount>& out) {
  std::stringstream ss(text);
  std::string item;
  size_t n = 0;
  while (std::getline(ss, item, ',')) {
    if (n == out.size()) return n + 1;
    out[n++] = number(item);
  }
  return n;
}

namespace {
constexpr double Silent = -std::numeric_limits<double>::infinity();
}  // namespace

int32_t NearestTestFrequencySlot(double hz) {
  const auto distance = [hz](int32_t r) { return std::abs(std::log(hz / TestFrequencies[r].Hz)); };
  int32_t best = 0;
  for (int32_t r = 1; r < MeasuredSlotCount; ++r)
    if (distance(r) < distance(best)) best = r;
  return best;
}

SimListener::SimListener(ListenerSettings settings, SimHost& host, const SimWaveOut& wave,
                         const SimMixer& mixer, const Mixer& mixerAccess, const SimEndpointVolume& endpoint,
                         const bool& useEndpointVolume, std::function<void(bool)> press)
    : settings_(settings),
      host_(host),
      wave_(wave),
      mixer_(mixer),
      mixerAccess_(mixerAccess),
      endpoint_(endpoint),
      useEndpointVolume_(useEndpointVolume),
      press_(std::move(press)),
      rng_(settings.seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}

void SimListener::Attach() {
  host_.OnEveryPump([this] { Poll(); });
}

double SimListener::Uniform() {
  // splitmix64: the same sequence for a seed on every platform.
  uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<double>(z >> 11) * 0x1.0p-53;
}

double SimListener::GainDb(const TMixUnsignedControl& control, int32_t channel) const {
  if (!control.Exist) return 0.0;  // a line without the control is not attenuated by it
  if (control.Maxvalue <= 0 || mixerAccess_.DeviceNumber < 0) return Silent;
  const std::vector<int32_t> values =
      mixer_.Values(static_cast<uint32_t>(mixerAccess_.DeviceNumber), control.CtrlID);
  if (values.empty()) return Silent;
  const size_t at = control.Uniform || values.size() < 2 ? 0 : static_cast<size_t>(channel);
  const double v = values[at];
  return v > 0 ? 20.0 * std::log10(v / control.Maxvalue) : Silent;
}

std::optional<double> SimListener::LevelAtEar(const SimWaveOut::Submission&, const BufferAnalysis& a) const {
  if (a.silent) return std::nullopt;
  const MixerControls& c = mixerAccess_.Controls;
  double master;
  if (useEndpointVolume_)
    master = endpoint_.Level && *endpoint_.Level > 0 ? 20.0 * std::log10(*endpoint_.Level) : Silent;
  else
    master = GainDb(c.MasterVolume, a.channel);
  return a.peakDbfs + settings_.fullScaleHL + GainDb(c.WaveVolume, a.channel) + master;
}

// The chance of hearing a tone at levelHL with this threshold.
double SimListener::Chance(double levelHL, double threshold) const {
  switch (settings_.kind) {
    case ListenerKind::Never:
      return 0;
    case ListenerKind::Always:
      return 1;
    default:
      if (settings_.slope && *settings_.slope > 0) return 1.0 / (1.0 + std::exp(-(levelHL - threshold) / *settings_.slope));
      return levelHL >= threshold ? 1.0 : 0.0;
  }
}

// The chance of pressing, given the chance of hearing: false alarms and lapses on top.
bool SimListener::Decide(double p) {
  p = settings_.falseAlarm + (1.0 - settings_.falseAlarm - settings_.lapse) * p;
  if (p <= 0) return false;
  if (p >= 1) return true;
  return Uniform() < p;
}

// A tone reaches the ear it is meant for and, through the head, the other one quieter: he hears
// it when either ear does.
bool SimListener::Hears(const BufferAnalysis& a, double levelHL) {
  const int32_t slot = NearestTestFrequencySlot(a.frequency);
  double p = Chance(levelHL, settings_.thresholds[a.channel][slot]);
  if (settings_.interauralAttenuation) {
    const double other =
        Chance(levelHL - *settings_.interauralAttenuation, settings_.thresholds[1 - a.channel][slot]);
    p = 1.0 - (1.0 - p) * (1.0 - other);
  }
  return Decide(p);
}

bool SimListener::RandomPressAt(double now) {
  if (!nextRandomPress_) nextRandomPress_ = now - std::log(1.0 - Uniform()) / settings_.pressRate;
  while (now + 1e-9 >= *nextRandomPress_) {
    pressUntil_ = *nextRandomPress_ + settings_.pressSeconds;
    *nextRandomPress_ += -std::log(1.0 - Uniform()) / settings_.pressRate;
  }
  return now < pressUntil_;
}

bool SimListener::BeatPressAt(double now) const {
  return beatFrom_ && now + 1e-9 >= *beatFrom_ && now < *beatFrom_ + settings_.pressSeconds;
}

void SimListener::Poll() {
  const double now = host_.MonotonicSeconds();
  if (settings_.kind == ListenerKind::Stuck) {
    // Down from the start; a key held down repeats its key-down.
    if (!pressed_) ++Presses;
    pressed_ = true;
    press_(true);
    return;
  }
  size_t frame = 0;
  const SimWaveOut::Submission* s = wave_.PlayingAt(now, &frame);
  bool want = false;
  if (s != nullptr && !s->bytes.empty()) {
    const auto index = static_cast<size_t>(s - wave_.Submissions().data());
    if (index != current_) {
      current_ = index;
      analysis_ = AnalyseBuffer(s->bytes);
      heard_ = false;
      silentPresentation_ = silentComing_ && analysis_.silent;
      silentComing_ = false;
      if (settings_.kind == ListenerKind::Random) {
        // Presses whatever sounds.
      } else if (silentPresentation_) {
        heard_ = Decide(settings_.kind == ListenerKind::Always ? 1.0 : 0.0);
      } else if (const auto level = LevelAtEar(*s, analysis_)) {
        heard_ = Hears(analysis_, *level);
      }
      if (settings_.anticipate) {
        // The next onset is expected one presentation on; the beat falls a little before or after.
        const double next = s->startSeconds + static_cast<double>(s->Frames()) / 44100.0;
        beatFrom_ = next - 0.2 + 0.3 * Uniform();
      }
    }
    const double since = static_cast<double>(frame) / 44100.0;
    const bool pressing = since >= settings_.reactionSeconds - 1e-9 &&
                          (silentPresentation_ ? since < settings_.reactionSeconds + settings_.pressSeconds
                                               : frame < analysis_.toneFrames);
    want = heard_ && pressing;
  }
  if (settings_.kind == ListenerKind::Random) want = RandomPressAt(now);
  if (settings_.anticipate) want = want || BeatPressAt(now);
  if (want != pressed_) {
    pressed_ = want;
    if (want) ++Presses;
    press_(want);
  }
}

}  // namespace sonavel
