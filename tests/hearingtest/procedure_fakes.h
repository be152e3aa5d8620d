// A scripted sound device and listener for running the test procedure on the virtual clock
// without the device drivers.
#pragma once

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "hearingtest/sound.h"
#include "hearingtest/views.h"
#include "platform/sim/buffer_analysis.h"
#include "platform/sim/sim_host.h"
#include "platform/sim/sim_views.h"
#include "model/state.h"

namespace sonavel::test {

// A presentation as the fake device saw it.
struct Presentation {
  int32_t ear;
  int32_t frequency;
  double levelHL;  // the level the run stands at (a silent presentation does not move it)
  size_t frames;
  double start;
  bool silent = false;  // every sample 0
};

class FakeSound : public TestSound {
 public:
  FakeSound(AppState& state, SimHost& host) : state_(state), host_(host) {}

  // The listener: pressed or not, given the presentation (its index in Played) and the seconds
  // since its start. As a person does, he presses from ReactionSeconds after the onset (or at
  // once for a tone shorter than that) until the tone ends, and lets go in the pause and between
  // presentations; a silent presentation he answers for PressSeconds. Without one, the button is
  // whatever the test sets.
  std::function<bool(const Presentation&, size_t index, double sinceStart)> Listener;
  double ReactionSeconds = 0.3;
  double PressSeconds = 0.3;
  int FailOpen = 0;              // 1: opening fails
  size_t FailPlayAt = SIZE_MAX;  // the presentation index whose submit fails
  // The presentation indexes whose buffers are interrupted on their way out.
  std::set<size_t> InterruptAt;

  // What the mixer preparation and the levels of a slot do to the rest of the chain (the sound
  // server's volume, say).
  std::function<void()> OnLevelChange;

  void PrepareSoundCard() override {
    ++Prepared;
    if (OnLevelChange) OnLevelChange();
  }
  void SetOutputLevels(int32_t ear, int32_t slot) override {
    Levels.push_back({ear, slot});
    if (OnLevelChange) OnLevelChange();
  }
  bool OpenToneOutput(int32_t device) override {
    OpenedDevice = device;
    if (FailOpen) failure_ = "Gerät nicht verfügbar";
    open_ = !FailOpen;
    return open_;
  }
  bool PlayToneBuffer(const ToneBuffer& buffer) override {
    if (!open_ || Played.size() == FailPlayAt) {
      failure_ = "Puffer abgelehnt";
      return false;
    }
    Played.push_back(
        {state_.Run.CurrentEar, 0, state_.Run.CurrentLevel + 70, buffer.FrameCount(), host_.Seconds()});
    const BufferAnalysis analysis = AnalyseBuffer(buffer.Bytes());
    Played.back().frequency = static_cast<int32_t>(std::lround(analysis.frequency));
    Played.back().silent = analysis.silent;
    toneSeconds_ = static_cast<double>(analysis.toneFrames) / 44100.0;
    doneAt_ = host_.Seconds() + static_cast<double>(buffer.FrameCount()) / 44100.0;
    playing_ = true;
    return true;
  }
  bool ToneDone() override {
    const bool done = !failure_.empty() || host_.Seconds() + 1e-9 >= doneAt_;
    if (done) playing_ = false;
    return done;
  }
  bool Failed() const override { return !failure_.empty(); }
  bool ToneInterrupted() const override { return !Played.empty() && InterruptAt.count(Played.size() - 1) > 0; }
  std::string FailureText() const override { return failure_; }
  void CloseToneOutput() override {
    ++Closed;
    open_ = false;
    playing_ = false;  // closing stops a tone that an ended wait left playing
  }
  bool PollResponse(ResponseSource source) override {
    Sources.push_back(source);
    if (Listener) {
      state_.Run.ButtonPressed = false;
      if (playing_ && !Played.empty()) {
        const double since = host_.Seconds() - Played.back().start;
        const double from = toneSeconds_ > 0 && toneSeconds_ <= ReactionSeconds ? 0 : ReactionSeconds;
        const double to = Played.back().silent ? from + PressSeconds : toneSeconds_;
        state_.Run.ButtonPressed =
            since + 1e-9 >= from && since < to && Listener(Played.back(), Played.size() - 1, since);
      }
    }
    return state_.Run.ButtonPressed;
  }

  int Prepared = 0, Closed = 0;
  int32_t OpenedDevice = -100;
  std::vector<std::pair<int32_t, int32_t>> Levels;
  std::vector<Presentation> Played;
  std::vector<ResponseSource> Sources;

 private:
  AppState& state_;
  SimHost& host_;
  bool open_ = false;
  bool playing_ = false;
  std::string failure_;
  double doneAt_ = 0;
  double toneSeconds_ = 0;
};

// Results present, with outliers at 1 kHz left (spread 15) and 2 kHz right (spread 12).
inline void WithTwoOutliers(AppState& state) {
  state.ResultsPresent = true;
  state.CurrentAudiogram.Reverse[0][4] = {6, 30, 20, 30, 20, 45, 20, 0, 0, 0, 0,
                                          0, 0,  0,  0,  0,  0,  0,  0, 0, 0, 15};
  state.CurrentAudiogram.Reverse[1][6] = {6, 30, 20, 30, 20, 42, 20, 0, 0, 0, 0,
                                          0, 0,  0,  0,  0,  0,  0,  0, 0, 0, 12};
  state.CurrentAudiogram.Threshold[0][4] = 28;
  state.CurrentAudiogram.Threshold[1][6] = 27;
}

// The operator who ends the trial run half a second after its `tones`-th presentation began.
struct TrialOperator : RunObserver {
  SimTestWindow& window;
  SimHost& host;
  int tones;
  int trialTones = 0;
  TrialOperator(SimTestWindow& w, SimHost& h, int n) : window(w), host(h), tones(n) {}
  void PresentationStarted(int32_t, int32_t slot, double) override {
    if (slot == TrialSlot && ++trialTones == tones) host.At(host.Seconds() + 0.5, [this] { window.NextClick(); });
  }
};

}  // namespace sonavel::test
