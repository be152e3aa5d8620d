// What a run on the program's devices does beside the tone output: the mixer controls found on
// the chosen mixer device and the endpoint volume, the chosen output found by its name, and the
// response button with the joystick.
#pragma once

#include <optional>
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
  DeviceTestSound(AppState& state, Devices& devices, MixerControls& controls, ResponseLight& light)
      : state_(state), devices_(devices), controls_(controls), light_(light) {}

  void PrepareSoundCard() override { sonavel::PrepareSoundCard(state_.UseEndpointVolume, controls_); }
  void SetOutputLevels(int32_t ear, int32_t frequencySlot) override {
    sonavel::SetOutputLevels(state_.UseEndpointVolume, state_.CalibrationData, controls_,
                             devices_.endpointVolume, ear, frequencySlot);
  }
  // The output chosen by its name, found in the sound system's list of now, as at every open: a
  // pass of the automatic retest may come minutes after the command found it. A device that has
  // gone since fails the open with the message that names it.
  std::optional<std::string> FindToneOutput(int32_t& device) override {
    SettingsRecord& s = state_.Settings;
    if (device != s.WaveOutDevice) return std::nullopt;
    if (const std::optional<Failure> gone = FindChosenOutput(devices_.waveOut, s.WaveOutDevice, s.WaveOutDeviceName))
      return gone->Text;
    device = s.WaveOutDevice;
    return std::nullopt;
  }
  bool PollResponse(ResponseSource source) override {
    bool heard = false;
    sonavel::PollResponse(source, devices_.joystick, light_, state_.Run.ButtonPressed, heard);
    return heard;
  }

 private:
  AppState& state_;
  Devices& devices_;
  MixerControls& controls_;
  ResponseLight& light_;
};

}  // namespace sonavel
