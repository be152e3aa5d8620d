#include "audio/tone_output.h"

#include <utility>
#include <vector>

#include "mixer/mix_control.h"

namespace sonavel {

ToneOutput::~ToneOutput() {
  if (open_) Stop();
}

void ToneOutput::Stop() {
  // A sound server's reset builds a new stream that the close then drops at once: time the main
  // window would wait for at the end of every test.
  if (!driver_.CloseStopsAtOnce()) driver_.Reset();
  driver_.Close();
  open_ = false;
  written_ = false;
}

int32_t ToneOutput::Fail(int32_t code) {
  if (code != WaveOk) {
    const std::string text = driver_.LastError();
    failure_ = text.empty() ? WaveResultText(code) : text;
  }
  return code;
}

int32_t ToneOutput::OpenToneOutput(int32_t device) {
  // One device at a time: a second open replaces the first.
  if (open_) Stop();
  failure_.clear();
  written_ = false;
  ++generation_;
  const int32_t r = driver_.Open(device);
  open_ = r == WaveOk;
  return Fail(r);
}

int32_t ToneOutput::Play(const ToneBuffer& buffer, uint32_t loops) {
  if (!open_) {
    if (failure_.empty()) failure_ = WaveResultText(WaveInvalidHandle);
    return WaveInvalidHandle;
  }
  // One rendering per buffer, in the device's own form: the floats go over to the driver whole,
  // the bytes are copied by it once.
  int32_t r = WaveOk;
  if (driver_.TakesFloat()) {
    std::vector<float> samples;
    RenderFloat(buffer, samples);
    r = driver_.WriteFloat(std::move(samples), loops);
  } else {
    r = driver_.Write(buffer.Data(), buffer.Size(), loops);
  }
  written_ = r == WaveOk;
  return Fail(r);
}

bool ToneOutput::ToneDone() {
  if (Failed() || !open_ || !written_) return true;  // nothing is playing
  switch (driver_.Poll()) {
    case WaveState::Playing:
      return false;
    case WaveState::Failed:
      Fail(WaveError);
      return true;
    case WaveState::Idle:
    case WaveState::Done:
      return true;
  }
  return true;
}

void ToneOutput::WaitToneDone(int32_t milliseconds) {
  if (!Failed() && open_ && written_) driver_.WaitPlayed(milliseconds);
}

void ToneOutput::CloseToneOutput() {
  if (open_) Stop();
}

int32_t ToneOutput::PlayLooped(int32_t device, const ToneBuffer& buffer) {
  const int32_t r = OpenToneOutput(device);
  return r == WaveOk ? Play(buffer, UINT32_MAX) : r;
}

// ---------------------------------------------------------------------------------------------

namespace {
int32_t Half(int32_t maxvalue) { return maxvalue / 2; }
int32_t Times(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
}  // namespace

void PrepareSoundCard(bool UseEndpointVolume, MixerControls& c) {
  if (!UseEndpointVolume) {
    for (TMixSwitchControl* mute :
         {&c.AuxMute, &c.MicMute, &c.LineMute, &c.CDMute, &c.SynthMute, &c.DigitalMute, &c.PCSpeakerMute})
      if (mute->Exist) mute->SetSwitch(true, true);
    // A gain control without a step size is never set, here as everywhere: the test and the
    // wizard leave it where the card has it.
    if (c.OutputGain.Exist && SliderActsOn(c.OutputGain))
      c.OutputGain.SetLevel(Half(c.OutputGain.Maxvalue), Half(c.OutputGain.Maxvalue));
  }
  if (c.SpeakerOnOff.Exist) c.SpeakerOnOff.SetSwitch(false, false);
  if (c.SpeakerBass.Exist) c.SpeakerBass.SetLevel(Half(c.SpeakerBass.Maxvalue), Half(c.SpeakerBass.Maxvalue));
  if (c.SpeakerTreble.Exist)
    c.SpeakerTreble.SetLevel(Half(c.SpeakerTreble.Maxvalue), Half(c.SpeakerTreble.Maxvalue));
}

void SetGainOfEar(TMixUnsignedControl& gain, int32_t steps, int32_t ear) {
  if (!SliderActsOn(gain)) return;
  const int32_t level = StepLevel(gain.Maxvalue, gain.Steps, steps);
  if (gain.Uniform)
    gain.SetLevel(level, level);
  else
    gain.SetLevel(Times(level, 1 - ear), Times(level, ear));
}

void SetOutputLevels(bool UseEndpointVolume, const CalibrationTable& CalibrationData, MixerControls& c,
                     EndpointVolume& endpoint, int32_t ear, int32_t slot) {
  const CalibrationEntry& entry = CalibrationData.at(static_cast<size_t>(ear)).at(static_cast<size_t>(slot));
  if (c.WaveVolume.Exist) SetLevelOfSlider(c.WaveVolume, entry.WaveLevel);
  if (UseEndpointVolume) {
    endpoint.SetMasterVolumeLevelScalar(static_cast<float>(entry.MasterLevel / 1000.0));
  } else if (c.MasterVolume.Exist && SliderActsOn(c.MasterVolume)) {
    const int32_t level = StepLevel(c.MasterVolume.Maxvalue, c.MasterVolume.Steps, entry.MasterLevel);
    if (c.MasterVolume.Uniform)
      c.MasterVolume.SetLevel(level, level);
    else
      c.MasterVolume.SetLevel(Times(level, 1 - ear), Times(level, ear));
  }
  // The gain the wizard stored for this ear and frequency, set as the wizard set it.
  if (c.OutputGain.Exist) SetGainOfEar(c.OutputGain, entry.GainLevel, ear);
}

}  // namespace sonavel
