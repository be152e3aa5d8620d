// A scripted sound device and listener for running the test procedure on the virtual clock
// without the device drivers.
#pragma once

#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "audio/tone_output.h"
#include "hearingtest/sound.h"
#include "hearingtest/views.h"
#include "platform/sim/buffer_analysis.h"
#include "platform/sim/sim_host.h"
#include "platform/sim/sim_views.h"
#include "platform/sim/sim_wave_out.h"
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

// The run's sound: the tone output over a simulated device that fails and runs dry where it is
// told to and notes every presentation it is given, a mixer that only counts, and a scripted
// listener on the response button. The run plays through Output.
class FakeSound : public TestSound {
 private:
  class ScriptedWaveOut : public SimWaveOut {
   public:
    ScriptedWaveOut(FakeSound& sound, SimHost& host)
        : SimWaveOut(host, {{"Ausgang 0", 0x0100, "out0"},
                            {"Ausgang 1", 0x0100, "out1"},
                            {"Ausgang 2", 0x0100, "out2"},
                            {"Ausgang 3", 0x0100, "out3"}}),
          sound_(sound),
          host_(host) {}

    int32_t Open(int32_t device) override {
      FailOpen = sound_.FailOpen != 0;
      return SimWaveOut::Open(device);
    }
    int32_t Write(const uint8_t* data, size_t size, uint32_t loops) override {
      std::vector<Presentation>& played = sound_.Played;
      FailWrite = played.size() == sound_.FailPlayAt;
      InterruptBuffers = sound_.InterruptAt.count(played.size()) > 0;
      const int32_t r = SimWaveOut::Write(data, size, loops);
      if (r != WaveOk) return r;
      const BufferAnalysis analysis = AnalyseBuffer(Submissions().back().bytes);
      played.push_back({sound_.state_.Run.CurrentEar, static_cast<int32_t>(std::lround(analysis.frequency)),
                        sound_.state_.Run.CurrentLevel + 70, size / BytesPerFrame, host_.Seconds(),
                        analysis.silent});
      sound_.toneSeconds_ = static_cast<double>(analysis.toneFrames) / 44100.0;
      return r;
    }
    void WaitPlayed(int32_t milliseconds) override {
      if (!sound_.WholePolls)
        SimWaveOut::WaitPlayed(milliseconds);
      else if (milliseconds > 0 && Poll() == WaveState::Playing)
        host_.Sleep(milliseconds);
    }
    int32_t Close() override {
      if (IsOpen()) ++sound_.Closed;
      return SimWaveOut::Close();
    }

   private:
    FakeSound& sound_;
    SimHost& host_;
  };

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
  // A device that cannot tell when its buffer has played out: the wait between two polls sleeps
  // the whole poll, so a presentation lasts whole polls.
  bool WholePolls = false;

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
  std::optional<std::string> FindToneOutput(int32_t& device) override {
    OpenedDevice = device;
    return std::nullopt;
  }
  bool PollResponse(ResponseSource source) override {
    Sources.push_back(source);
    if (Listener) {
      state_.Run.ButtonPressed = false;
      if (Wave.Poll() == WaveState::Playing && !Played.empty()) {
        const double since = host_.Seconds() - Played.back().start;
        const double from = toneSeconds_ > 0 && toneSeconds_ <= ReactionSeconds ? 0 : ReactionSeconds;
        const double to = Played.back().silent ? from + PressSeconds : toneSeconds_;
        state_.Run.ButtonPressed =
            since + 1e-9 >= from && since < to && Listener(Played.back(), Played.size() - 1, since);
      }
    }
    return state_.Run.ButtonPressed;
  }

  int Prepared = 0;
  int Closed = 0;  // closes of an open device
  int32_t OpenedDevice = -100;
  std::vector<std::pair<int32_t, int32_t>> Levels;
  std::vector<Presentation> Played;
  std::vector<ResponseSource> Sources;

 private:
  AppState& state_;
  SimHost& host_;
  double toneSeconds_ = 0;

 public:
  // The device and the tone output the run plays through (after the references they take).
  ScriptedWaveOut Wave{*this, host_};
  ToneOutput Output{Wave};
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
