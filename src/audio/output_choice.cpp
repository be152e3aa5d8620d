#include "audio/output_choice.h"

namespace sonavel {

std::string ChosenOutputGoneText(const std::string& name) {
  return "Das gewählte Audioausgabegerät „" + name +
         "“ ist nicht vorhanden. Bitte schließen Sie es an oder wählen Sie in den Einstellungen (Hardware) "
         "ein anderes. Es wird nichts abgespielt.";
}

std::optional<int32_t> WaveOutDeviceNamed(WaveOut& waveOut, const std::string& name) {
  // The count reads the list anew; the capabilities then come from that reading.
  const int32_t count = waveOut.GetNumDevs();
  for (int32_t i = 0; i < count; ++i) {
    WaveOutCaps caps;
    if (waveOut.GetDevCaps(i, caps) == WaveOk && caps.Identifier == name) return i;
  }
  return std::nullopt;
}

std::optional<Failure> FindChosenOutput(WaveOut& waveOut, int32_t& device, const std::string& name,
                                        OutputWatch* watch) {
  if (name.empty()) return std::nullopt;
  const std::optional<int32_t> found = WaveOutDeviceNamed(waveOut, name);
  if (!found) {
    if (watch) {
      if (const std::optional<OutputInfo> server = watch->DescribeOutput(-1); server && !server->Refusal.empty())
        return Failure{server->Refusal, MessageIcon::Error};
    }
    return Failure{ChosenOutputGoneText(name), MessageIcon::Error};
  }
  device = *found;
  return std::nullopt;
}

}  // namespace sonavel
