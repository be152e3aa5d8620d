// What of the sound and the response input a run does not do itself through the tone output: the
// mixer, the choice of the output device and the response button. The program does them on its
// devices, the tests script them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "hearingtest/response_button.h"

namespace sonavel {

class TestSound {
 public:
  virtual ~TestSound() = default;
  // Mixer preparation before a test, and the wave and master levels of an ear and frequency slot.
  virtual void PrepareSoundCard() = 0;
  virtual void SetOutputLevels(int32_t ear, int32_t frequencySlot) = 0;
  // The device the run opens for `device`, the number the settings chose: `device` may become
  // another number (the output found as it is now). A device that is gone is the failure's text
  // returned, and the run opens nothing.
  virtual std::optional<std::string> FindToneOutput(int32_t& device) = 0;
  // Samples the response button: reads the joystick when it is the source, shows the light and
  // returns whether the button is down.
  virtual bool PollResponse(ResponseSource source) = 0;
};

}  // namespace sonavel
