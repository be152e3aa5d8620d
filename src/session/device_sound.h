// The sound output and response input of a run on the program's devices: the tone output, the
// mixer controls found on the chosen mixer device, the endpoint volume and the joystick.
#pragma once

#include <string>

#include "audio/output_choice.h"
#include "audio/tone_output.h"
#include "hearingtest/sound.h"
#include "mixer/mixer_discovery.h"
#include "session/devices.h"
#include "model/state.h"

namespace sonavel {

class DeviceTestSound : public TestSound {
 public:
  DeviceTestSound(AppState& state, Devices& devices, MixerControls& controls, ToneOutput& output,
                  ResponseLight& light)
      : state_(state), devices_(devices), controls_(controls), output_(output), light_(light) {}

  void PrepareSoundCard() override { sonavel::PrepareSoundCard(state_.UseEndpointVolume, controls_); }
  void SetOutputLevels(int32_t ear, int32_t frequencySlot) override {
    sonavel::SetOutputLevels(state_.UseEndpointVolume, state_.CalibrationData, controls_,
                             devices_.endpointVolume, ear, frequencySlot);
  }
  // The output chosen by its name, found in the sound system's list of now, as at every open: a
  // pass of the automatic retest may come minutes after the command found it. A device that has
  // gone since fails the open with the message that names it.
  bool OpenToneOutput(int32_t device) override {
    gone_.clear();
    SettingsRecord& s = state_.Settings;
    if (device == s.WaveOutDevice) {
      if (const std::optional<Failure> gone = FindChosenOutput(devices_.waveOut, s.WaveOutDevice, s.WaveOutDeviceName)) {
        gone_ = gone->Text;
        return false;
      }
      device = s.WaveOutDevice;
    }
    return output_.OpenToneOutput(device) == 0;
  }
  bool PlayToneBuffer(const ToneBuffer& buffer) override { return output_.PlayToneBuffer(buffer) == 0; }
  bool ToneDone() override { return output_.ToneDone(); }
  // The driver wakes the wait when the buffer has played out, not at the next whole poll.
  void WaitTone(Host&, int32_t milliseconds) override { output_.WaitToneDone(milliseconds); }
  bool Failed() const override { return !gone_.empty() || output_.Failed(); }
  bool ToneInterrupted() const override { return output_.ToneInterrupted(); }
  std::string FailureText() const override { return gone_.empty() ? output_.FailureText() : gone_; }
  void CloseToneOutput() override { output_.CloseToneOutput(); }
  bool PollResponse(ResponseSource source) override {
    bool heard = false;
    sonavel::PollResponse(source, devices_.joystick, light_, state_.Run.ButtonPressed, heard);
    return heard;
  }

 private:
  AppState& state_;
  Devices& devices_;
  MixerControls& controls_;
  ToneOutput& output_;
  ResponseLight& light_;
  std::string gone_;  // the chosen output was not there at the last open
};

}  // namespace sonavel
