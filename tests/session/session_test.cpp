#include "session/session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "cli/cli_test_support.h"
#include "files/atomic_file.h"
#include "files/audiogram_file.h"
#include "files/file_naming.h"
#include "hearingtest/response_button.h"
#include "platform/keyfile/key_file.h"
#include "platform/sim/sim_endpoint_volume.h"
#include "platform/sim/sim_host.h"
#include "platform/sim/sim_joystick.h"
#include "platform/sim/sim_listener.h"
#include "platform/sim/sim_mixer.h"
#include "platform/sim/sim_views.h"
#include "platform/sim/sim_wave_out.h"
#include "platform/sim/simulation.h"
#include "audio/output_choice.h"
#include "calibration/compatibility.h"
#include "settings/settings_rules.h"
#include "test_data.h"

namespace sonavel {
namespace {

using test::DataPath;
using test::TempDir;

const WaveOutCaps SimulatedOutput{"Sonavel Simulated Output", 0x0100, "sonavel_sim_output"};

// A session on the simulated drivers, as the simulator and the CLI build theirs; its key is the
// file `keyFile` (none when empty).
struct SimSession {
  explicit SimSession(const std::string& mixerFixture = FullScaleMixerFixture,
                      std::vector<WaveOutCaps> waveDevices = {SimulatedOutput},
                      const std::string& keyFile = "")
      : wave(host, std::move(waveDevices)),
        mixerDriver(ParseMixerFixture(mixerFixture)),
        keys(keyFile.empty() ? std::unique_ptr<KeyStore>(std::make_unique<AbsentKeyStore>())
                             : std::make_unique<KeyFileStore>(KeyFileStore::Locations{keyFile, ""})),
        session(
            {{wave, mixerDriver, endpoint, joystick}, host, *keys, RegionalDeDe(), testWindow, mainWindow}) {
    testWindow.Bind(session.State);
  }

  SimHost host;
  SimWaveOut wave;
  SimMixer mixerDriver;
  SimEndpointVolume endpoint;
  SimJoystick joystick{host};
  std::unique_ptr<KeyStore> keys;
  SimTestWindow testWindow;
  SimMainWindow mainWindow;
  Session session;
};

TEST(Session, RunsANewTestOnTheSimulatedDrivers) {
  SimSession s;
  AppState& state = s.session.State;
  state.Settings.Trial = false;
  state.Settings.AutoRetest = false;
  state.Settings.MixerDevice = 0;
  ASSERT_TRUE(s.session.OpenMixerDevice(0));
  state.CalibrationData = FullScaleCalibration(s.session.MixerAccess.Controls, false);
  state.CalibrationLoaded = true;

  ListenerSettings hearing;
  for (auto& ear : hearing.thresholds) ear.fill(20.0);
  SimListener listener(hearing, s.host, s.wave, s.mixerDriver, s.session.MixerAccess, s.endpoint,
                       state.UseEndpointVolume, [&](bool pressed) {
                         if (pressed)
                           FormKeyDown(state.Run.ButtonPressed, 0x11, true);
                         else
                           FormKeyUp(state.Run.ButtonPressed, 0x11);
                       });
  listener.Attach();
  s.session.NewTest();

  EXPECT_TRUE(state.ResultsPresent);
  EXPECT_FALSE(s.wave.Submissions().empty());
  EXPECT_GT(s.mainWindow.Repaints, 0);
  for (int32_t ear = 0; ear < EarCount; ++ear) {
    ASSERT_TRUE(state.CurrentAudiogram.HasResult(ear, 4)) << ear;  // 1 kHz
    EXPECT_NEAR(state.CurrentAudiogram.Threshold[ear][4], 20, 3) << ear;
  }
  ASSERT_FALSE(s.host.Messages.empty());
  EXPECT_EQ(s.host.Messages.back().text, "Test procedure completed!");
}

TEST(Session, EachCommandShowsItsFailureThroughTheHostAndChangesNothing) {
  TempDir dir;
  const std::string junk = dir.File("junk.bin");
  std::ofstream(junk, std::ios::binary) << "not a file of this system";
  const struct {
    const char* name;
    std::function<bool(Session&)> command;
    std::string text;  // the text shown, or a part of it
  } cases[] = {
      {"open an audiogram that is none", [&](Session& s) { return s.OpenAudiogram(junk); },
       "File is not a valid Audiogram!"},
      {"open an audiogram that is missing", [&](Session& s) { return s.OpenAudiogram(dir.File("no.aud")); },
       "no.aud"},
      {"compare with an audiogram that is none", [&](Session& s) { return s.CompareWith(junk); },
       "File is not a valid Audiogram!"},
      {"load a calibration that is none", [&](Session& s) { return s.LoadCalibration(junk); },
       "Not a valid Calibration Data File"},
      {"save into a missing folder",
       [&](Session& s) { return s.SaveAudiogram(dir.File("no/such/folder/a.aud"), 1); },
       "There was an error trying to save"},
      {"open a mixer device that is not there", [&](Session& s) { return s.OpenMixerDevice(7); },
       "Invalid Device Number !"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimSession s;
    s.session.State.Personal.LastName = "Alt";
    const AppState before = s.session.State;
    EXPECT_FALSE(c.command(s.session));
    ASSERT_EQ(s.host.Messages.size(), 1u);
    EXPECT_NE(s.host.Messages[0].text.find(c.text), std::string::npos) << s.host.Messages[0].text;
    EXPECT_EQ(s.session.State.CurrentAudiogram, before.CurrentAudiogram);
    EXPECT_EQ(s.session.State.Personal, before.Personal);
    EXPECT_EQ(s.session.State.ResultsPresent, before.ResultsPresent);
    EXPECT_EQ(s.session.State.CalibrationLoaded, before.CalibrationLoaded);
    EXPECT_FALSE(s.session.State.Comparison.has_value());
  }
}

// An earlier audiogram of the same person is taken at once; one of another person only when the
// user says Yes; New and Open end the comparison.
TEST(Session, ComparesWithAnEarlierAudiogramOfThePersonOrWhenTheUserSaysSo) {
  TempDir dir;
  PatientFile earlier;
  earlier.Threshold[LeftEar][4] = 10;
  PersonalData other;
  other.FirstName = "Max";
  other.LastName = "Muster";
  WriteFile(dir.File("other.aud"), earlier, other, RegionalDeDe());

  SimSession s;
  AppState& state = s.session.State;
  ASSERT_TRUE(s.session.OpenAudiogram(DataPath("aud/full.aud")));  // no names in it
  s.host.QueueAnswer(ResultNo);
  EXPECT_FALSE(s.session.CompareWith(dir.File("other.aud")));
  ASSERT_EQ(s.host.Messages.size(), 1u);
  EXPECT_NE(s.host.Messages[0].text.find("„Max Muster“"), std::string::npos) << s.host.Messages[0].text;
  EXPECT_FALSE(state.Comparison.has_value());
  s.host.QueueAnswer(ResultYes);
  EXPECT_TRUE(s.session.CompareWith(dir.File("other.aud")));
  ASSERT_TRUE(state.Comparison.has_value());
  EXPECT_EQ(state.Comparison->Audiogram.Threshold[LeftEar][4], 10);
  EXPECT_EQ(state.Comparison->Personal.LastName, "Muster");

  ASSERT_TRUE(s.session.NewAudiogram());
  EXPECT_FALSE(state.Comparison.has_value());
  state.Personal.FirstName = "Max";
  state.Personal.LastName = "Muster";
  const size_t asked = s.host.Messages.size();
  EXPECT_TRUE(s.session.CompareWith(dir.File("other.aud")));
  EXPECT_EQ(s.host.Messages.size(), asked);
  ASSERT_TRUE(s.session.OpenAudiogram(DataPath("aud/full.aud")));
  EXPECT_FALSE(state.Comparison.has_value());
}

// A run measures one audiogram with one calibration on one set of devices: during it, the
// commands that would change any of them are refused and change nothing, and after it they work.
TEST(Session, DuringARunTheCommandsThatWouldChangeItAreRefused) {
  SimSession s;
  AppState& state = s.session.State;
  state.Settings.Trial = false;
  state.Settings.AutoRetest = false;
  state.Settings.MixerDevice = 0;
  ASSERT_TRUE(s.session.OpenMixerDevice(0));
  state.CalibrationData = FullScaleCalibration(s.session.MixerAccess.Controls, false);
  state.CalibrationLoaded = true;
  const CalibrationTable calibration = state.CalibrationData;
  // A calibration by ear waiting in the hand-over that must not go into use mid-run.
  s.session.NewCalibrationPending = true;
  for (auto& ear : s.session.WorkingCalibration) ear.fill({1, 1, 1, 0, 5.0});

  ListenerSettings hearing;
  for (auto& ear : hearing.thresholds) ear.fill(20.0);
  SimListener listener(hearing, s.host, s.wave, s.mixerDriver, s.session.MixerAccess, s.endpoint,
                       state.UseEndpointVolume, [&](bool pressed) {
                         if (pressed)
                           FormKeyDown(state.Run.ButtonPressed, 0x11, true);
                         else
                           FormKeyUp(state.Run.ButtonPressed, 0x11);
                       });
  listener.Attach();

  struct Commands : RunObserver {
    Session* session = nullptr;
    std::vector<std::pair<std::string, bool>> results;
    void PresentationStarted(int32_t ear, int32_t slot, double) override {
      if (!results.empty() || ear != 1 || slot != 3) return;
      Session& x = *session;
      results = {{"open", x.OpenAudiogram(DataPath("aud/full.aud"))},
                 {"load calibration", x.LoadCalibration(DataPath("full-scale.cal"))},
                 {"new", x.NewAudiogram()},
                 {"compare", x.CompareWith(DataPath("aud/full.aud"))},
                 {"accept calibration", x.AcceptNewCalibration("P", "H", "C")},
                 {"open mixer", x.OpenMixerDevice(0)},
                 {"second test", x.Procedure().RunTest({}, false) != RunOutcome::Refused}};
    }
  } commands;
  commands.session = &s.session;
  s.session.Procedure().SetObserver(&commands);
  s.session.NewTest();

  ASSERT_EQ(commands.results.size(), 7u);
  for (const auto& [name, accepted] : commands.results) EXPECT_FALSE(accepted) << name;
  // The refusals are silent: the run's own boxes are all there is.
  std::vector<std::string> texts;
  for (const auto& m : s.host.Messages) texts.push_back(m.text);
  EXPECT_EQ(texts, (std::vector<std::string>{InstructionsQuestionText, TestStartText, CompletedText}));
  for (int32_t e = 0; e < EarCount; ++e)
    for (int32_t i = 1; i <= MeasuredSlotCount; ++i) EXPECT_EQ(state.CalibrationData[e][i], calibration[e][i]);
  EXPECT_TRUE(s.session.NewCalibrationPending);
  EXPECT_EQ(s.session.CalHeader, CalibrationHeader{});  // nor its header
  EXPECT_TRUE(state.Personal.LastName.empty());  // the file was not opened
  for (int32_t ear = 0; ear < EarCount; ++ear)
    for (int32_t slot = 0; slot < MeasuredSlotCount; ++slot)
      if (FrequencyCheck(state.Settings, slot + 1)) {
        EXPECT_NEAR(state.CurrentAudiogram.Threshold[ear][slot], 20, 3) << ear << " " << slot;
      }

  // Once the run has ended, the commands work again.
  EXPECT_TRUE(s.session.AcceptNewCalibration("P", "H", "C"));
  EXPECT_EQ(state.CalibrationData[0][1].LevelOffset, 5.0);
  EXPECT_TRUE(s.session.OpenAudiogram(DataPath("aud/full.aud")));
}

// The file dialogs start where the last audiogram was opened or saved; a bare name moves nothing.
TEST(Session, TheWorkingDirectoryFollowsTheFilesChosen) {
  SimSession s;
  s.session.WorkingDirectory = "/home/anna";
  s.session.RememberFolderOf("/data/Hörtests/Muster.aud");
  EXPECT_EQ(s.session.WorkingDirectory, "/data/Hörtests");
  s.session.RememberFolderOf("Muster.aud");
  EXPECT_EQ(s.session.WorkingDirectory, "/data/Hörtests");
}

TEST(Session, StartUpShowsWhatItCouldNotOpenAndGoesOn) {
  SimSession s;
  s.session.State.Settings.chkLoadCal = true;
  s.session.State.Settings.CalFilename = "/nowhere/default.cal";
  s.session.OpenCommandLine({"/nowhere/Hans.aud"});
  s.session.LoadStartupCalibration();
  ASSERT_EQ(s.host.Messages.size(), 2u);
  EXPECT_NE(s.host.Messages[0].text.find("Hans.aud"), std::string::npos);
  EXPECT_NE(s.host.Messages[1].text.find("default.cal"), std::string::npos);
  EXPECT_FALSE(s.session.State.ResultsPresent);
  EXPECT_FALSE(s.session.State.CalibrationLoaded);

  SimSession good;
  // The command line names one file; the calibration comes from the settings.
  good.session.State.Settings.chkLoadCal = true;
  good.session.State.Settings.CalFilename = DataPath("full-scale.cal");
  good.session.OpenCommandLine({DataPath("aud/full.aud")});
  good.session.LoadStartupCalibration();
  EXPECT_TRUE(good.host.Messages.empty());
  EXPECT_TRUE(good.session.State.ResultsPresent);
  EXPECT_TRUE(good.session.State.CalibrationLoaded);
}

// A save that fails shows the command's one text and below it the reason, wherever the writer
// failed: where the new file could not be made, or where it could not take the place of what is
// there.
TEST(Session, AFailedSaveShowsItsReason) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("Ordner.aud"));
  const struct {
    const char* name;
    std::string file;
    int32_t type;
  } cases[] = {
      {"audiogram file in a missing folder", dir.File("fehlt/a.aud"), SaveTypeAudiogram},
      {"text export in a missing folder", dir.File("fehlt/a.txt"), SaveTypeText},
      {"audiogram file in the place of a folder", dir.File("Ordner.aud"), SaveTypeAudiogram},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The reason, as the writer gives it for this place.
    const std::optional<Failure> reason = FailureOf([&] { WriteWholeFile(c.file, "x"); });
    ASSERT_TRUE(reason.has_value());
    ASSERT_NE(reason->Text.find(c.file), std::string::npos) << reason->Text;
    SimSession s;
    EXPECT_FALSE(s.session.SaveAudiogram(c.file, c.type));
    ASSERT_EQ(s.host.Messages.size(), 1u);
    EXPECT_EQ(s.host.Messages[0].text, std::string(SaveErrorText) + "\n" + reason->Text);
    EXPECT_EQ(s.host.Messages[0].caption, "");
    EXPECT_EQ(s.host.Messages[0].icon, MessageIcon::None);
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("Ordner.aud")));
}

// OK in the calibration information dialog after a calibration by ear: the header takes the
// dialog's texts, the date and time the wizard finished and the open mixer device's name; entries
// 1 to 11 of both ears go into use (0 and 12 stay) and a calibration counts as loaded. Then
// nothing is pending, and a second OK, like one with nothing pending, changes nothing.
TEST(Session, AcceptingANewCalibrationTakesItsHeaderAndEntries) {
  SimSession s;
  ASSERT_TRUE(s.session.OpenMixerDevice(0));
  AppState& state = s.session.State;
  const CalibrationHeader old{"Alt", "Alter Kopfhörer", "Alte Karte", "alt", "01.01.2020", "08:00:00"};
  s.session.CalHeader = old;
  const CalibrationEntry kept{1, 1, 1, 0, -1.0};
  for (auto& ear : state.CalibrationData) ear.fill(kept);
  for (int32_t e = 0; e < EarCount; ++e)
    for (int32_t i = 0; i < FrequencySlotCount; ++i)
      s.session.WorkingCalibration[e][i] = {10 + i, 20 + i, 30 + e, 0, 0.5 * i + e};
  const CalibrationTable before = state.CalibrationData;

  // Nothing pending: refused.
  EXPECT_FALSE(s.session.AcceptNewCalibration("Anna", "HD 280", "neu"));
  EXPECT_EQ(s.session.CalHeader, old);
  EXPECT_EQ(state.CalibrationData, before);
  EXPECT_FALSE(state.CalibrationLoaded);

  s.session.NewCalibrationPending = true;
  s.session.NewCalibrationDate = "14.03.2025";
  s.session.NewCalibrationTime = "10:42:07";
  ASSERT_TRUE(s.session.AcceptNewCalibration("Anna Muster", "HD 280 Pro", "nach dem Umzug"));
  const CalibrationHeader taken{"Anna Muster",    "HD 280 Pro", "Sonavel Full-Scale Mixer",
                                "nach dem Umzug", "14.03.2025", "10:42:07"};
  EXPECT_EQ(s.session.CalHeader, taken);
  for (int32_t e = 0; e < EarCount; ++e)
    for (int32_t i = 0; i < FrequencySlotCount; ++i) {
      const bool measured = i >= 1 && i <= MeasuredSlotCount;
      EXPECT_EQ(state.CalibrationData[e][i], measured ? s.session.WorkingCalibration[e][i] : kept)
          << e << " " << i;
    }
  EXPECT_TRUE(state.CalibrationLoaded);
  EXPECT_FALSE(s.session.NewCalibrationPending);

  // Taken once: a second OK has nothing to take.
  const CalibrationTable inUse = state.CalibrationData;
  for (auto& ear : s.session.WorkingCalibration) ear.fill({9, 9, 9, 0, 9.0});
  EXPECT_FALSE(s.session.AcceptNewCalibration("Max", "K", "C"));
  EXPECT_EQ(s.session.CalHeader, taken);
  EXPECT_EQ(state.CalibrationData, inUse);
  EXPECT_TRUE(s.host.Messages.empty());
}

// The Dateien page's folder becomes the process's working directory and the file dialogs'; one
// that cannot be entered is said and changes neither.
TEST(Session, TheDateienPageEntersAFolderOrSaysWhyNot) {
  const std::filesystem::path started = std::filesystem::current_path();
  struct Restore {
    std::filesystem::path path;
    ~Restore() { std::filesystem::current_path(path); }
  } restore{started};
  TempDir dir;
  std::filesystem::create_directory(dir.File("Hörtests"));
  SimSession s;
  EXPECT_EQ(s.session.WorkingDirectory, started.string());

  const std::string entered = s.session.EnterWorkingDirectory(dir.File("Hörtests"));
  EXPECT_EQ(entered, std::filesystem::canonical(dir.File("Hörtests")).string());
  EXPECT_EQ(std::filesystem::current_path().string(), entered);
  EXPECT_EQ(s.session.WorkingDirectory, entered);
  EXPECT_TRUE(s.host.Messages.empty());

  const std::string missing = dir.File("fehlt");
  EXPECT_EQ(s.session.EnterWorkingDirectory(missing), entered);
  EXPECT_EQ(std::filesystem::current_path().string(), entered);
  EXPECT_EQ(s.session.WorkingDirectory, entered);
  ASSERT_EQ(s.host.Messages.size(), 1u);
  EXPECT_EQ(s.host.Messages[0].text, "Das Verzeichnis \"" + missing + "\" kann nicht geöffnet werden.");
  EXPECT_EQ(s.host.Messages[0].caption, "");
  EXPECT_EQ(s.host.Messages[0].icon, MessageIcon::Error);
}

// Start-up's first step: without a wave output device the user is told, and test and
// calibration stay unavailable.
TEST(Session, StartUpSaysWhenThereIsNoSoundCard) {
  for (const bool present : {true, false}) {
    SCOPED_TRACE(present);
    SimSession s(FullScaleMixerFixture,
                 present ? std::vector<WaveOutCaps>{SimulatedOutput} : std::vector<WaveOutCaps>{});
    EXPECT_EQ(s.session.CheckSoundCardAtStart(), present);
    EXPECT_EQ(s.session.WaveDevicePresent, present);
    std::vector<std::string> texts;
    for (const auto& m : s.host.Messages) texts.push_back(m.text);
    EXPECT_EQ(texts, present ? std::vector<std::string>{}
                             : std::vector<std::string>{
                                   "Keine Audiokarte gefunden! Test und Kalibrierung nicht verfügbar"});
  }
}

// The settings window's side of a load: what it was handed, and when, counted in the boxes shown
// by then.
class RecordingFollowUp : public PlainSettingsFollowUp {
 public:
  explicit RecordingFollowUp(SimHost& host) : host_(host) {}
  std::optional<int32_t> WaveOutDeviceCount() override { return static_cast<int32_t>(Wave.size()); }
  std::optional<int32_t> MixerDeviceCount() override { return static_cast<int32_t>(Mixer.size()); }
  void DeviceListsFilled(const std::vector<std::string>& wave,
                         const std::vector<std::string>& mixer) override {
    Wave = wave;
    Mixer = mixer;
    Steps.push_back("lists after " + std::to_string(host_.Messages.size()));
  }
  void ShowSettingsOnHardwarePage() override {
    Steps.push_back("hardware page after " + std::to_string(host_.Messages.size()));
  }
  void LoadEnded() override { Steps.push_back("ended after " + std::to_string(host_.Messages.size())); }

  std::vector<std::string> Wave, Mixer, Steps;

 private:
  SimHost& host_;
};

std::vector<std::pair<std::string, MessageIcon>> Boxes(const SimHost& host) {
  std::vector<std::pair<std::string, MessageIcon>> boxes;
  for (const auto& m : host.Messages) boxes.emplace_back(m.text, m.icon);
  return boxes;
}

// A key as an installation writes it, with this first-run mark and mixer device number.
std::string InstalledKey(const TempDir& dir, bool firstRun, uint32_t mixerDevice) {
  const std::string path = dir.File("Sonavel.reg");
  EXPECT_TRUE(InstallKeyFile(path, InstalledKeyValues(InstallationSettings(), firstRun)));
  KeyFileStore(KeyFileStore::Locations{path, ""})
      .OpenKey(KeyPaths::FirstOnly)
      ->WriteDword("Mixer Device Number", mixerDevice);
  return path;
}

// Start-up's settings on the simulated drivers, in the system's order: the device lists, the load
// with the first-start sequence, the mixer device the settings choose. What went wrong is said;
// a failure of the load only once the window shows what the load left, as an error.
TEST(Session, StartUpLoadsTheSettingsAndChecksTheMixerDevice) {
  using Box = std::pair<std::string, MessageIcon>;
  const std::string waveEntry = "Sonavel Simulated Output Driver Version 1.0";
  const std::string mixerEntry = "Sonavel Full-Scale Mixer Driver Version 1.0";
  const Box firstStartQuestion{
      "Dies ist das erste Mal, dass Sie dieses Programm starten. Möchten Sie eine kurze Einführung lesen?",
      MessageIcon::Confirmation};
  const Box firstStartNotice{
      "Da Sie das Programm zum ersten mal starten, überprüfen und bestätigen Sie bitte auch die "
      "Einstellungen "
      "für Soundkarte und Joystick.",
      MessageIcon::None};
  const struct {
    const char* name;
    bool key, firstRun;
    uint32_t mixerNumber;
    bool waveDevice;
    std::vector<Box> boxes;
    std::vector<std::string> steps;
    bool hardwarePage;
    int32_t selectedMixer;  // the record's mixer device afterwards
  } cases[] = {
      {"the key of an earlier start", true, false, 0, true, {}, {"lists after 0", "ended after 0"}, false, 0},
      {"the stored mixer device is gone",
       true,
       false,
       1,
       true,
       {{MixerDeviceGoneText, MessageIcon::None}},
       {"lists after 0", "ended after 1"},
       true,
       -1},
      {"the first start",
       true,
       true,
       0,
       true,
       {firstStartQuestion, firstStartNotice},
       {"lists after 0", "hardware page after 2", "ended after 2"},
       false,
       0},
      {"no key",
       false,
       false,
       0,
       true,
       {{RegistryReadFailureText(false, 1), MessageIcon::None},
        {"Invalid data type for 'FirstRun'", MessageIcon::Error}},
       {"lists after 0", "ended after 1"},
       false,
       0},
      // No lists to pick from: the stored device still opens.
      {"no wave output device", true, false, 0, false, {}, {"lists after 0", "ended after 0"}, false, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string key = c.key ? InstalledKey(dir, c.firstRun, c.mixerNumber) : dir.File("fehlt.reg");
    SimSession s(FullScaleMixerFixture,
                 c.waveDevice ? std::vector<WaveOutCaps>{SimulatedOutput} : std::vector<WaveOutCaps>{}, key);
    s.host.QueueAnswer(ResultNo);  // the first start's offer of the introduction
    RecordingFollowUp followUp(s.host);
    EXPECT_EQ(s.session.LoadSettingsAtStart(followUp), c.hardwarePage);
    EXPECT_EQ(Boxes(s.host), c.boxes);
    EXPECT_EQ(followUp.Steps, c.steps);
    EXPECT_EQ(followUp.Wave, c.waveDevice ? std::vector<std::string>{waveEntry} : std::vector<std::string>{});
    EXPECT_EQ(followUp.Mixer,
              c.waveDevice ? std::vector<std::string>{mixerEntry} : std::vector<std::string>{});
    EXPECT_EQ(s.session.State.Settings.MixerDevice, c.selectedMixer);
    EXPECT_TRUE(s.session.MixerAccess.DeviceOpen);
    if (c.firstRun) {
      const auto firstRun =
          KeyFileStore(KeyFileStore::Locations{key, ""}).OpenKey(KeyPaths::FirstOnly)->Value("FirstRun");
      ASSERT_TRUE(firstRun.has_value());
      EXPECT_EQ(firstRun->Number, 0u);
    }
  }
}

// Abbrechen loads the key again; a failure is shown as at start-up and keeps the window open.
TEST(Session, CancellingTheSettingsLoadsTheKeyAgain) {
  TempDir dir;
  SimSession s(FullScaleMixerFixture, {SimulatedOutput}, InstalledKey(dir, false, 0));
  RecordingFollowUp followUp(s.host);
  s.session.State.Settings.BeepTimeEdit = "7";
  EXPECT_TRUE(s.session.ReloadSettings(followUp));
  EXPECT_EQ(s.session.State.Settings.BeepTimeEdit, InstallationSettings().BeepTimeEdit);
  EXPECT_TRUE(s.host.Messages.empty());
  EXPECT_EQ(followUp.Steps, std::vector<std::string>{"ended after 0"});

  SimSession none(FullScaleMixerFixture, {SimulatedOutput}, dir.File("fehlt.reg"));
  RecordingFollowUp noneFollowUp(none.host);
  EXPECT_FALSE(none.session.ReloadSettings(noneFollowUp));
  EXPECT_EQ(Boxes(none.host), (std::vector<std::pair<std::string, MessageIcon>>{
                                  {RegistryReadFailureText(false, 1), MessageIcon::None},
                                  {"Invalid data type for 'FirstRun'", MessageIcon::Error}}));
  EXPECT_EQ(noneFollowUp.Steps, std::vector<std::string>{"ended after 1"});
}

// ---------------------------------------------------------------------------------------------
// The devices by name.

const WaveOutCaps Speakers{"Lautsprecher", 0x0100, "sink_speakers"};
const WaveOutCaps Hdmi{"HDMI", 0x0100, "sink_hdmi"};
const WaveOutCaps Headset{"Headset", 0x0100, "sink_headset"};

// A key whose settings chose `waveDevice` and `mixerDevice` by number and, where given, by name;
// a short test of 1 kHz only.
std::string KeyChoosing(const TempDir& dir, int32_t waveDevice, const std::string& waveName,
                        int32_t mixerDevice = 0, const std::string& mixerName = "") {
  const std::string path = dir.File("Sonavel.reg");
  SettingsRecord s = InstallationSettings();
  s.WaveOutDevice = waveDevice;
  s.WaveOutDeviceName = waveName;
  s.MixerDevice = mixerDevice;
  s.MixerDeviceName = mixerName;
  for (int32_t slot = 1; slot <= MeasuredSlotCount; ++slot) FrequencyCheck(s, slot) = slot == Slot1000;
  s.Trial = s.Retest = s.AutoRetest = false;
  s.TestTimeEdit = "10";
  EXPECT_TRUE(InstallKeyFile(path, InstalledKeyValues(s, false)));
  return path;
}

// The start of the program on these outputs: the settings loaded, a full-scale calibration in use.
void StartWithCalibration(SimSession& s) {
  PlainSettingsFollowUp followUp;
  s.session.LoadSettingsAtStart(followUp);
  s.session.State.CalibrationData = FullScaleCalibration(s.session.MixerAccess.Controls, false);
  s.session.State.CalibrationLoaded = true;
  s.session.CalHeader.Soundcard = s.session.MixerAccess.Caps.Name;
}

// The outputs the tones of the last test went to, by name.
std::set<std::string> PlayedOn(const SimWaveOut& wave, size_t from) {
  std::set<std::string> names;
  for (size_t i = from; i < wave.Submissions().size(); ++i) names.insert(wave.Submissions()[i].identifier);
  return names;
}

// The key chose the headset, the third output. Whatever the sound system's list does meanwhile
// (another order at the next start, a device removed before the test), the test plays on the
// headset, and the number follows it; once the headset itself is gone, the user is told which
// device is missing and nothing plays, not the test, not the calibration tone.
TEST(Session, TheChosenOutputIsFoundByItsName) {
  TempDir dir;
  SimSession s(FullScaleMixerFixture, {Headset, Speakers}, KeyChoosing(dir, 2, "sink_headset"));
  StartWithCalibration(s);
  SettingsRecord& settings = s.session.State.Settings;
  EXPECT_EQ(settings.WaveOutDevice, 0);  // listed first at this start
  EXPECT_EQ(s.session.WaveOutEntry(), 0);

  s.wave.SetDevices({Speakers, Hdmi, Headset});
  s.session.NewTest();
  EXPECT_EQ(PlayedOn(s.wave, 0), std::set<std::string>{"sink_headset"});
  EXPECT_TRUE(s.session.State.ResultsPresent);
  EXPECT_EQ(settings.WaveOutDevice, 2);

  s.wave.SetDevices({Speakers, Hdmi});
  const PatientFile before = s.session.State.CurrentAudiogram;
  size_t played = s.wave.Submissions().size();
  s.host.Messages.clear();
  s.session.NewTest();
  ASSERT_EQ(Boxes(s.host), (std::vector<std::pair<std::string, MessageIcon>>{
                               {ChosenOutputGoneText("sink_headset"), MessageIcon::Error}}));
  EXPECT_NE(s.host.Messages[0].text.find("„sink_headset“"), std::string::npos);
  EXPECT_EQ(s.wave.Submissions().size(), played);
  EXPECT_EQ(s.session.State.CurrentAudiogram, before);
  ReverseRow& outlier = s.session.State.CurrentAudiogram.Reverse[0][4];  // one to retest
  outlier[0] = 5;
  outlier[21] = 20;
  s.host.Messages.clear();
  s.session.Retest();
  EXPECT_EQ(s.host.Messages.size(), 1u);
  EXPECT_EQ(s.wave.Submissions().size(), played);

  // A run that opens the output without the command before it (a pass of the automatic retest,
  // minutes later) finds it by its name too, or ends as a device failure that names it.
  s.wave.SetDevices({Hdmi, Headset});
  TestProperties thousand;
  thousand.RunThisFreq[LeftEar][Slot1000] = true;
  EXPECT_EQ(s.session.Procedure().RunTest(thousand, true), RunOutcome::Completed);
  EXPECT_EQ(PlayedOn(s.wave, played), std::set<std::string>{"sink_headset"});
  s.wave.SetDevices({Hdmi});
  const size_t retested = s.wave.Submissions().size();
  s.host.Messages.clear();
  EXPECT_EQ(s.session.Procedure().RunTest(thousand, true), RunOutcome::Aborted);
  EXPECT_EQ(s.wave.Submissions().size(), retested);
  ASSERT_FALSE(s.host.Messages.empty());
  EXPECT_EQ(s.host.Messages[0].text, "Fehler bei der Tonausgabe: " + ChosenOutputGoneText("sink_headset") +
                                         "\nTestprozedur unterbrochen!");
  s.wave.SetDevices({Speakers, Hdmi});
  played = s.wave.Submissions().size();

  // The compatibility test's tone finds it as the test does.
  CompatibilityTestRules compatibility({s.session.State, s.session.MixerAccess.Controls, s.endpoint,
                                        s.session.Output, s.wave, s.host, s.session.Regional});
  s.host.Messages.clear();
  compatibility.Show();
  EXPECT_EQ(compatibility.ActiveSoundcardText(), "Aktive Soundkarte: (nicht verfügbar)");
  compatibility.OnButtonClick();
  EXPECT_FALSE(compatibility.TonePlaying());
  EXPECT_EQ(s.host.Messages.back().text, ChosenOutputGoneText("sink_headset"));
  EXPECT_EQ(s.wave.Submissions().size(), played);
  s.wave.SetDevices({Headset});
  compatibility.OnButtonClick();
  EXPECT_TRUE(compatibility.TonePlaying());
  EXPECT_EQ(PlayedOn(s.wave, played), std::set<std::string>{"sink_headset"});
  compatibility.Close();
}

// A key of before keeps its devices by number, as it did, and takes the names of the entries
// they choose, so that OK keeps them; the user's pick keeps both.
TEST(Session, AKeyWithoutNamesChoosesByNumberAndTakesTheNames) {
  TempDir dir;
  SimSession s(FullScaleMixerFixture, {Speakers, Hdmi, Headset}, KeyChoosing(dir, 1, ""));
  StartWithCalibration(s);
  const SettingsRecord& settings = s.session.State.Settings;
  EXPECT_EQ(settings.WaveOutDevice, 1);
  EXPECT_EQ(settings.WaveOutDeviceName, "sink_hdmi");
  EXPECT_EQ(settings.MixerDeviceName, "Sonavel Full-Scale Mixer");
  EXPECT_TRUE(s.host.Messages.empty());
  s.session.NewTest();
  EXPECT_EQ(PlayedOn(s.wave, 0), std::set<std::string>{"sink_hdmi"});

  EXPECT_TRUE(s.session.ChooseWaveOutDevice(2));
  EXPECT_EQ(settings.WaveOutDevice, 2);
  EXPECT_EQ(settings.WaveOutDeviceName, "sink_headset");
  EXPECT_TRUE(s.session.ChooseWaveOutDevice(-1));  // no selection: the default device
  EXPECT_EQ(settings.WaveOutDeviceName, "");
  WriteRegistry(*s.keys, settings);
  SimSession next(FullScaleMixerFixture, {Headset, Speakers}, dir.File("Sonavel.reg"));
  StartWithCalibration(next);
  EXPECT_EQ(next.session.State.Settings.WaveOutDevice, -1);
  next.session.NewTest();
  EXPECT_EQ(next.wave.Submissions().front().device, 0);  // the default device
}

// ALSA numbers its cards anew when one is plugged in: the mixer device is found by its name at
// the start; a named one that is gone is said with the system's words and its name.
TEST(Session, TheMixerDeviceIsFoundByItsName) {
  const std::string twoCards = FullScaleMixerFixture + "\ndevice \"Zweite Karte\" ident \"hw:CARD=Zwei\"\n" +
                               "destination DST_SPEAKERS \"Speakers\"\n"
                               "  control VOLUME \"Master\" max 65535 steps 100\n";
  for (const bool present : {true, false}) {
    SCOPED_TRACE(present);
    TempDir dir;
    SimSession s(present ? twoCards : FullScaleMixerFixture, {Speakers},
                 KeyChoosing(dir, 0, "sink_speakers", 0, "hw:CARD=Zwei"));
    PlainSettingsFollowUp followUp;
    EXPECT_EQ(s.session.LoadSettingsAtStart(followUp), !present);
    const SettingsRecord& settings = s.session.State.Settings;
    EXPECT_EQ(settings.MixerDeviceName, "hw:CARD=Zwei");
    if (present) {
      EXPECT_TRUE(s.host.Messages.empty());
      EXPECT_EQ(settings.MixerDevice, 1);
      EXPECT_EQ(s.session.MixerAccess.DeviceNumber, 1);
      EXPECT_EQ(s.session.MixerAccess.Caps.Name, "Zweite Karte");
    } else {
      EXPECT_EQ(Boxes(s.host), (std::vector<std::pair<std::string, MessageIcon>>{
                                   {std::string(MixerDeviceGoneText) + "\n" + MixerDeviceGoneNameText("hw:CARD=Zwei"),
                                    MessageIcon::None}}));
      EXPECT_EQ(settings.MixerDevice, -1);
    }
  }
}

// A calibration made on another sound card than the test would run on: the user is asked first,
// and No plays nothing.
TEST(Session, ATestOnAnotherSoundcardThanTheCalibrationsIsAskedFirst) {
  for (const int32_t answer : {ResultNo, ResultYes}) {
    SCOPED_TRACE(answer);
    TempDir dir;
    SimSession s(FullScaleMixerFixture, {Speakers}, KeyChoosing(dir, 0, "sink_speakers"));
    StartWithCalibration(s);
    s.session.CalHeader.Soundcard = "Realtek High Definition Audio";
    s.host.QueueAnswer(answer);
    s.session.NewTest();
    ASSERT_FALSE(s.host.Messages.empty());
    EXPECT_EQ(s.host.Messages[0].text,
              OtherSoundcardText("Realtek High Definition Audio", "Sonavel Full-Scale Mixer"));
    EXPECT_EQ(s.host.Messages[0].buttons, ButtonYes | ButtonNo);
    EXPECT_EQ(s.wave.Submissions().empty(), answer == ResultNo);
    EXPECT_EQ(s.host.Messages.size() == 1, answer == ResultNo);
  }
  // The card it was made on, or a calibration that names none: nothing to ask.
  for (const char* card : {"Sonavel Full-Scale Mixer", ""}) {
    TempDir dir;
    SimSession s(FullScaleMixerFixture, {Speakers}, KeyChoosing(dir, 0, "sink_speakers"));
    StartWithCalibration(s);
    s.session.CalHeader.Soundcard = card;
    s.session.NewTest();
    ASSERT_FALSE(s.host.Messages.empty());
    EXPECT_EQ(s.host.Messages[0].text, InstructionsQuestionText);
  }
}

}  // namespace
}  // namespace sonavel
