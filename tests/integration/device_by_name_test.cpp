// The chosen output found by its name on the private sound server (run by with_pulse.sh): three
// null sinks of their own, the third chosen in the key. Between the program's start and the test
// the first is removed and another plugged in, so that the number the key stored names another
// sink; the test's tones reach the chosen sink all the same (read from its monitor) and nothing
// reaches the other. With the chosen sink gone, the test says which one is missing and plays
// nothing. The same on the next start of the program, with the server listing its sinks in
// another order. The session is the program's (libpulse wave output, the key file), with the
// mixer, the endpoint volume and the joystick simulated and a host on the real clock.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "audio/output_choice.h"
#include "integration/monitor_recorder.h"
#include "integration/null_sink.h"
#include "platform/keyfile/key_file.h"
#include "platform/pulse/pulse_wave_out.h"
#include "platform/sim/sim_endpoint_volume.h"
#include "platform/sim/sim_joystick.h"
#include "platform/sim/sim_mixer.h"
#include "platform/sim/sim_views.h"
#include "platform/sim/simulation.h"
#include "session/session.h"
#include "settings/registry.h"

namespace sonavel {
namespace {

// A host on the real clock whose boxes take their default button and are kept.
class ClockHost : public Host {
 public:
  LocalDateTime Now() override { return {{2024, 5, 6}, 14, 0, 0, 0}; }
  double MonotonicSeconds() override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }
  void Sleep(int32_t milliseconds) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
  void ProcessMessages() override {}
  int32_t MessageBox(const std::string& text, const std::string&, MessageIcon, uint32_t buttons, int32_t) override {
    Texts.push_back(text);
    return (buttons & ButtonOk) ? ResultOk : ResultYes;
  }
  int32_t CheckBoxMessageBox(const std::string& text, const std::string&, MessageIcon, uint32_t,
                             const std::string&, bool& checked) override {
    Texts.push_back(text);
    checked = false;
    return ResultNo;
  }
  void OpenHelp(int32_t) override {}

  std::vector<std::string> Texts;
};

// A folder of its own for the key, removed at the end.
struct KeyFolder {
  KeyFolder() {
    char name[] = "/tmp/sonavel-device-name.XXXXXX";
    path = ::mkdtemp(name) ? name : "";
  }
  ~KeyFolder() { std::filesystem::remove_all(path); }
  std::string File(const std::string& name) const { return path + "/" + name; }
  std::string path;
};

// The standard output of a shell command, and whether it succeeded.
bool Shell(const std::string& command, std::string* out = nullptr) {
  FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
  if (!p) return false;
  char buffer[256];
  std::string text;
  while (std::fgets(buffer, sizeof buffer, p)) text += buffer;
  const int status = pclose(p);
  if (out) *out = text;
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The sinks of the test, loaded and unloaded as a user plugs devices in and out; what is left is
// unloaded at the end.
class Sinks {
 public:
  ~Sinks() {
    for (const auto& [name, module] : modules_) Shell("pactl unload-module " + module);
  }
  bool Plug(const std::string& name) {
    std::string module;
    if (!Shell("pactl load-module module-null-sink sink_name=" + name +
                   " rate=44100 format=s16le channels=2 sink_properties=device.description=" + name,
               &module))
      return false;
    modules_[name] = std::to_string(std::atoi(module.c_str()));
    return true;
  }
  bool Unplug(const std::string& name) {
    const bool ok = Shell("pactl unload-module " + modules_[name]);
    modules_.erase(name);
    return ok;
  }

 private:
  std::map<std::string, std::string> modules_;
};

// One start of the program: its session on the key, the settings loaded as at start-up, a
// calibration in use that leaves the loudest tone below full scale.
struct ProgramStart {
  explicit ProgramStart(const std::string& keyFile) : keys({keyFile, ""}) {
    std::string error;
    pulse = PulseConnection::Connect(error);
    EXPECT_TRUE(pulse) << error;
    wave = std::make_unique<PulseWaveOut>(pulse);
    session = std::make_unique<Session>(
        SessionWiring{Devices{*wave, mixer, endpoint, joystick, nullptr}, host, keys, RegionalDeDe(), testWindow,
                      mainWindow});
    testWindow.Bind(session->State);
    session->CheckSoundCardAtStart();
    PlainSettingsFollowUp followUp;
    session->LoadSettingsAtStart(followUp);
    AppState& s = session->State;
    s.CalibrationData = FullScaleCalibration(session->MixerAccess.Controls, false);
    for (auto& ear : s.CalibrationData)
      for (auto& entry : ear) entry.LevelOffset = 10;
    s.CalibrationLoaded = true;
  }
  // A short New Test (1 kHz, both ears, 0.3 s tones); the number of tones the output was opened for.
  uint64_t NewTest() {
    const uint64_t opened = session->Output.OpenGeneration();
    session->NewTest();
    return session->Output.OpenGeneration() - opened;
  }

  ClockHost host;
  KeyFileStore keys;
  std::shared_ptr<PulseConnection> pulse;
  std::unique_ptr<PulseWaveOut> wave;
  SimMixer mixer{ParseMixerFixture(FullScaleMixerFixture)};
  SimEndpointVolume endpoint;
  SimJoystick joystick{host};
  SimTestWindow testWindow;
  SimMainWindow mainWindow;
  std::unique_ptr<Session> session;
};

// The monitors of the sinks that could get the tones, recorded while a test runs.
class Listening {
 public:
  explicit Listening(const std::vector<std::string>& sinks) {
    for (const std::string& sink : sinks) {
      keepAlive_.push_back(std::make_unique<test::KeepAlive>(sink));
      auto& recorder = recorders_[sink];
      recorder = std::make_unique<test::MonitorRecorder>();
      EXPECT_TRUE(recorder->Start(sink + ".monitor")) << sink;
      // Recording, before anything plays.
      EXPECT_TRUE(recorder->WaitFrames(4410, 10)) << sink;
    }
  }
  // Waits for the monitors to catch up with what was played, then the tones each sink got.
  std::map<std::string, size_t> Tones() {
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    std::map<std::string, size_t> tones;
    for (auto& [sink, recorder] : recorders_) {
      recorder->Stop();
      const auto bursts = test::Bursts(recorder->Channel(0), recorder->Channel(1), 0);
      tones[sink] = bursts.size();
    }
    return tones;
  }

 private:
  std::vector<std::unique_ptr<test::KeepAlive>> keepAlive_;
  std::map<std::string, std::unique_ptr<test::MonitorRecorder>> recorders_;
};

// A key as the settings window's OK writes it after the user chose `sink` (its number now, and
// its name); a test of 1 kHz only, short tones well above the threshold of nobody.
std::string KeyChoosing(const KeyFolder& dir, PulseConnection& pulse, const std::string& sink) {
  const std::string path = dir.File("Sonavel.reg");
  SettingsRecord s = InstallationSettings();
  s.WaveOutDevice = test::SinkDevice(pulse, sink);
  s.WaveOutDeviceName = sink;
  for (int32_t slot = 1; slot <= MeasuredSlotCount; ++slot) FrequencyCheck(s, slot) = slot == Slot1000;
  s.Trial = s.Retest = s.AutoRetest = false;
  s.BeepTimeEdit = "0,3";
  s.PauseTimeEdit = "0,2";
  s.TestTimeEdit = "1";
  s.LevelStart = "50";
  EXPECT_TRUE(InstallKeyFile(path, InstalledKeyValues(s, false)));
  return path;
}

// A New Test while the monitors of `sinks` are recorded: how many tones each got; expects the
// output to have been opened `opens` times.
std::map<std::string, size_t> TonesOfATest(ProgramStart& program, const std::vector<std::string>& sinks,
                                           uint64_t opens) {
  Listening monitors(sinks);
  EXPECT_EQ(program.NewTest(), opens);
  return monitors.Tones();
}

// The test played on the chosen sink, two tones or more per ear, and on the other one nothing.
void ExpectTheTestOn(ProgramStart& program, const std::string& chosen, const std::string& other) {
  const auto tones = TonesOfATest(program, {chosen, other}, 1);
  EXPECT_GE(tones.at(chosen), 4u);
  EXPECT_EQ(tones.at(other), 0u);
}

// The chosen sink is gone: the test names it and plays nothing on the sinks that are left.
void ExpectNothingPlays(ProgramStart& program, const std::string& chosen, const std::vector<std::string>& left) {
  program.host.Texts.clear();
  for (const auto& [sink, tones] : TonesOfATest(program, left, 0)) EXPECT_EQ(tones, 0u) << sink;
  EXPECT_EQ(program.host.Texts, std::vector<std::string>{ChosenOutputGoneText(chosen)});
}

TEST(DeviceByName, TheChosenSinkGetsTheTonesWhereverTheServerListsIt) {
  Sinks sinks;
  for (const char* name : {"sonavel_name_a", "sonavel_name_b", "sonavel_name_c"}) ASSERT_TRUE(sinks.Plug(name));
  KeyFolder dir;
  ASSERT_FALSE(dir.path.empty());
  std::string error;
  const std::shared_ptr<PulseConnection> pulse = PulseConnection::Connect(error);
  ASSERT_TRUE(pulse) << error;
  const std::string key = KeyChoosing(dir, *pulse, "sonavel_name_c");
  const int32_t stored = test::SinkDevice(*pulse, "sonavel_name_c");

  {
    ProgramStart program(key);
    ASSERT_EQ(program.session->State.Settings.WaveOutDevice, stored);
    // After the start the first sink goes and a headset comes: the stored number is the headset's.
    ASSERT_TRUE(sinks.Unplug("sonavel_name_a"));
    ASSERT_TRUE(sinks.Plug("sonavel_name_headset"));
    ASSERT_EQ(test::SinkDevice(*pulse, "sonavel_name_headset"), stored);
    ExpectTheTestOn(program, "sonavel_name_c", "sonavel_name_headset");
    EXPECT_TRUE(program.session->State.ResultsPresent);
    EXPECT_EQ(program.session->State.Settings.WaveOutDevice, test::SinkDevice(*pulse, "sonavel_name_c"));
    // OK in the settings keeps the number as it is now.
    WriteRegistry(program.keys, program.session->State.Settings);

    // The chosen sink itself goes: the test says which, and nothing plays anywhere.
    ASSERT_TRUE(sinks.Unplug("sonavel_name_c"));
    ExpectNothingPlays(program, "sonavel_name_c", {"sonavel_name_b", "sonavel_name_headset"});
  }

  // The next start: the chosen sink is back, listed after the headset now, and the number the key
  // stored is the headset's again.
  ASSERT_TRUE(sinks.Plug("sonavel_name_c"));
  ASSERT_LT(test::SinkDevice(*pulse, "sonavel_name_headset"), test::SinkDevice(*pulse, "sonavel_name_c"));
  {
    ProgramStart program(key);
    EXPECT_EQ(program.session->State.Settings.WaveOutDevice, test::SinkDevice(*pulse, "sonavel_name_c"));
    ExpectTheTestOn(program, "sonavel_name_c", "sonavel_name_headset");
  }
  // And a start without it: the same message, nothing plays.
  ASSERT_TRUE(sinks.Unplug("sonavel_name_c"));
  {
    ProgramStart program(key);
    ExpectNothingPlays(program, "sonavel_name_c", {"sonavel_name_b", "sonavel_name_headset"});
  }
}

}  // namespace
}  // namespace sonavel
