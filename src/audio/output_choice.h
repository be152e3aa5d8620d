// Finding the output device the settings chose in the sound system's list of now. The key keeps
// the device's number and, beside it, its name as the sound system knows it; the number is only a
// place in a list that a plugged-in headset or a restarted server reorders, so wherever a name is
// kept it decides, and the number is brought up to date.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "audio/output_watch.h"
#include "audio/wave_out.h"
#include "core/error.h"

namespace sonavel {

// Said when the chosen device is not in the list: it names the device, and nothing plays.
std::string ChosenOutputGoneText(const std::string& name);

// The device number of the device called `name` in the driver's list as it is now, or nullopt.
std::optional<int32_t> WaveOutDeviceNamed(WaveOut& waveOut, const std::string& name);

// The chosen output as it is to be opened now: with a name, the device of that name, whose number
// `device` then takes (its place may have changed); without one (a key of before, or the default
// device), `device` as it stands. A name that no device has any more is the failure returned
// (ChosenOutputGoneText, an error), and `device` is left alone. With a watch over the sound
// server, a device missing because the server itself is gone is said as that (the watch's
// refusal): the device was not unplugged, and plugging it in would not help.
std::optional<Failure> FindChosenOutput(WaveOut& waveOut, int32_t& device, const std::string& name,
                                        OutputWatch* watch = nullptr);

}  // namespace sonavel
