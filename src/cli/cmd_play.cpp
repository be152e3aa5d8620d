// sonavel-cli play: the looped calibration tone on a real (or simulated) device.
#if SONAVEL_HAVE_PLATFORM
#include <cmath>
#include <ostream>

#include "audio/output_choice.h"
#include "audio/tone_synthesis.h"
#include "cli/cli.h"
#include "cli/cli_session.h"
#include "files/atomic_file.h"
#include "platform/keyfile/key_file.h"
#include "settings/registry.h"

namespace sonavel::cli {

namespace {

const char* const PlayHelp =
    "Usage: sonavel-cli play --freq HZ --level DBFS [--ear left|right]\n"
    "                        [--device N|NAME | --settings KEYFILE] [--seconds S]\n\n"
    "Plays the calibration tone: one second of HZ at DBFS (dB relative to full scale), swelling\n"
    "and fading with ramps, looped, on one channel, for S seconds, then stops it. A device that\n"
    "fails or is not there is reported with exit status 1.\n\n"
    "  --freq HZ          tone frequency in Hz (1 to 22050)\n"
    "  --level DBFS       digital level in dB (0 = full scale)\n"
    "  --ear left|right   which channel carries the tone (default left)\n"
    "  --device N|NAME    wave-output device from `devices`: its number, or its name in the sound\n"
    "                     system (the one in brackets, a sink's or ALSA PCM's name), which finds\n"
    "                     it wherever the list puts it (default -1, the default device)\n"
    "  --settings KEYFILE the output that key chose, found exactly as a test finds it: by its\n"
    "                     name where the key keeps one, else by its number. The key's load\n"
    "                     message, if any, goes to standard error; a KEYFILE that cannot be read\n"
    "                     is bad input\n"
    "  --seconds S        how long to play (default 3)\n";

// A device option that reads as a whole number is a device number; anything else is a name.
bool LooksLikeNumber(const std::string& text) {
  size_t i = text.size() > 1 && (text[0] == '-' || text[0] == '+') ? 1 : 0;
  if (i == text.size()) return false;
  for (; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

// The settings load of the program, with the output list as the settings window has it.
class OutputListFollowUp : public PlainSettingsFollowUp {
 public:
  explicit OutputListFollowUp(int32_t outputs) : outputs_(outputs) {}
  std::optional<int32_t> WaveOutDeviceCount() override { return outputs_; }

 private:
  int32_t outputs_;
};

int RunPlay(const std::vector<std::string>& args, Io& io) {
  const Options opts(args, {"freq", "level", "ear", "device", "settings", "seconds"}, {});
  opts.ExpectPositionals(0, "");
  const long long freq = ParseIntegerOption("freq", opts.Required("freq"));
  if (freq < 1 || freq > 22050) throw UsageError("option --freq: must be between 1 and 22050 Hz");
  const double level = opts.RequiredNumber("level");
  if (level > 0) throw UsageError("option --level: must not be above 0 dB (full scale)");
  const std::string ear = opts.Value("ear").value_or("left");
  if (ear != "left" && ear != "right") throw UsageError("option --ear: must be left or right");
  const std::optional<std::string> deviceOption = opts.Value("device");
  const std::optional<std::string> keyFile = opts.Value("settings");
  if (deviceOption && keyFile) throw UsageError("options --device and --settings: give one of them");
  std::string name;
  long long number = WaveMapper;
  if (deviceOption && !LooksLikeNumber(*deviceOption)) {
    name = *deviceOption;
  } else {
    number = opts.Integer("device", WaveMapper);
    if (number < -1 || number > 0x7FFFFFFF) throw UsageError("option --device: must be -1 or a device number");
  }
  // The key named here must be a file; what it holds is loaded as the program loads its key.
  if (keyFile) ReadWholeFile(*keyFile, MaxKeyFileBytes);
  const double seconds = opts.Number("seconds", 3.0);
  if (seconds < 0 || seconds > 3600) throw UsageError("option --seconds: must be between 0 and 3600");

  CliSession session(io.err);
  ConsoleHost& host = session.Host;
  const PlatformDrivers& drivers = session.Drivers;
  WaveOut& waveOut = session->DeviceSet.waveOut;
  int32_t device = static_cast<int32_t>(number);
  if (keyFile) {
    KeyFileStore store({*keyFile, ""});
    SettingsRecord& s = session->State.Settings;
    OutputListFollowUp followUp(waveOut.GetNumDevs());
    if (const auto failed = LoadRegistryValues(store, s, followUp).Failed) io.err << failed->Text << "\n";
    device = s.WaveOutDevice;
    name = s.WaveOutDeviceName;
  }
  if (const std::optional<Failure> gone = FindChosenOutput(waveOut, device, name)) throw RunError(gone->Text);
  const std::string shown = std::to_string(device) + (name.empty() ? "" : " \"" + name + "\"");
  const ChannelGains gains = ChannelGainsOfEar(ear == "left" ? LeftEar : RightEar);
  ToneBuffer tone;
  CreateSound(static_cast<int32_t>(freq), level, 1, 0, tone, true, gains.Left, gains.Right);

  ToneOutput& out = session->Output;
  if (out.PlayLooped(device, tone) != WaveOk) {
    const std::string why = out.FailureText();
    out.CloseToneOutput();
    throw RunError("device " + shown + ": " + why);
  }
  const double start = host.MonotonicSeconds();
  while (host.MonotonicSeconds() - start < seconds) {
    host.Sleep(50);
    if (out.ToneDone() && out.Failed()) {
      const std::string why = out.FailureText();
      out.CloseToneOutput();
      throw RunError("device " + shown + ": " + why);
    }
  }
  out.CloseToneOutput();
  io.out << "played " << freq << " Hz at " << level << " dBFS on the " << ear << " channel of device "
         << shown << " (" << drivers.audioSystem << ") for " << seconds << " s\n";
  return ExitOk;
}

const CommandRegistration Registration{
    {"play", "play the looped calibration tone on a device", PlayHelp, RunPlay}};

}  // namespace

}  // namespace sonavel::cli
#endif
