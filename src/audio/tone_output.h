// Bringing a ToneBuffer to the headphones at a calibrated level: the one open wave-output device,
// given each buffer once, rendered in the form the device plays (float samples where it takes
// them, else the buffer's 16-bit bytes), played once per presentation (the test) or looped until
// stopped (the calibration and compatibility tones); and the mixer levels that lie outside the
// samples.
#pragma once

#include <cstdint>
#include <string>

#include "audio/endpoint_volume.h"
#include "audio/tone_synthesis.h"
#include "audio/wave_out.h"
#include "model/calibration_data.h"
#include "mixer/mixer_discovery.h"

namespace sonavel {

// The wave-output device of the program. Status-returning calls give a WaveResult (0 = ok).
// Unlike a device that is only polled, a failure is never silent: a device that fails to open
// or to take a buffer, or fails while playing, makes ToneDone true and Failed() tells why, so a
// caller's wait always ends.
class ToneOutput {
 public:
  explicit ToneOutput(WaveOut& driver) : driver_(driver) {}
  ~ToneOutput();
  ToneOutput(const ToneOutput&) = delete;

  // The test: open, then per presentation PlayToneBuffer and wait for ToneDone, then close.
  int32_t OpenToneOutput(int32_t device);
  int32_t PlayToneBuffer(const ToneBuffer& buffer) { return Play(buffer, 1); }
  bool ToneDone();
  // Returns once the buffer has played out (or the device failed), after `milliseconds` at the
  // latest; at once when nothing plays.
  void WaitToneDone(int32_t milliseconds);
  // The buffer last played ran dry on its way out, so it was not heard whole; asked once it is
  // done.
  bool ToneInterrupted() const { return open_ && written_ && driver_.Interrupted(); }
  // Silences and closes the device (the test's end, a calibration tone's stop).
  void CloseToneOutput();

  // The calibration tone: opens `device` and plays the buffer looped endlessly until
  // CloseToneOutput.
  int32_t PlayLooped(int32_t device, const ToneBuffer& buffer);

  bool IsOpen() const { return open_; }
  // Counts the opens: whoever opened the device can tell whether it is still its own.
  uint64_t OpenGeneration() const { return generation_; }
  bool Failed() const { return !failure_.empty(); }
  // What went wrong, for the user: "" while nothing failed.
  const std::string& FailureText() const { return failure_; }

 private:
  // Silences and closes the device: without the reset where the driver's close stops at once.
  void Stop();
  int32_t Fail(int32_t code);
  // Renders the buffer in the open device's form and hands it over, played `loops` times in a
  // row.
  int32_t Play(const ToneBuffer& buffer, uint32_t loops);

  WaveOut& driver_;
  bool open_ = false;
  bool written_ = false;
  uint64_t generation_ = 0;
  std::string failure_;
};

// The mixer preparation before a test or a calibration: sources other than the wave output
// muted, the output gain at half its range (mixer only; a gain control without a step size is
// left as it is), the speaker switch off and the tone controls in their middle position.
void PrepareSoundCard(bool UseEndpointVolume, MixerControls& controls);

// The output gain at `steps` steps for ear `ear`: both channels of a uniform control, else only
// the ear's channel (the other at 0). A control without a step size is left as it is.
void SetGainOfEar(TMixUnsignedControl& gain, int32_t steps, int32_t ear);

// The wave, master and gain levels of ear `ear` (0/1) and frequency slot `slot` (0..12) from the
// calibration entry, exactly as the calibration by ear set them when it found them. With the
// mixer's master control only the tested ear's channel is open unless the control is uniform;
// with the endpoint volume the master is MasterLevel / 1000. A control without a step size is
// never set.
void SetOutputLevels(bool UseEndpointVolume, const CalibrationTable& CalibrationData, MixerControls& controls,
                     EndpointVolume& endpoint, int32_t ear, int32_t slot);

}  // namespace sonavel
