// The running audiometer as one object: the state, the open mixer with its found controls, the
// tone output, the calibration header, the hand-over of a calibration by ear and the test
// procedure, wired to the drivers, the host and the views it is given. The program, the CLI and
// the simulator build it the same way; no window or command wires drivers by hand.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive_keeper.h"
#include "archive/archive_record.h"
#include "audio/tone_output.h"
#include "calibration/calibration_file.h"
#include "core/error.h"
#include "core/host.h"
#include "core/regional.h"
#include "session/device_sound.h"
#include "hearingtest/procedure.h"
#include "hearingtest/views.h"
#include "mixer/mixer_discovery.h"
#include "session/devices.h"
#include "model/state.h"
#include "settings/key_store.h"
#include "settings/registry.h"

namespace sonavel {

constexpr const char* NoSoundCardText = "Keine Audiokarte gefunden! Test und Kalibrierung nicht verfügbar";

// The entries of the settings window's two device lists, and entry by entry the names the sound
// system knows the devices by.
struct DeviceListEntries {
  std::vector<std::string> WaveOut;
  std::vector<std::string> Mixer;
  std::vector<std::string> WaveOutNames;
  std::vector<std::string> MixerNames;
};

// Asked before a test that would run on another sound card than the calibration was made with.
std::string OtherSoundcardText(const std::string& calibratedWith, const std::string& testOn);
// Below the system's words when the stored mixer device is gone: which one it was.
std::string MixerDeviceGoneNameText(const std::string& name);

// What a session is built from. Everything named here must outlive the session.
struct SessionWiring {
  Devices devices;
  Host& host;
  KeyStore& keyStore;  // the settings key: the load and store, the suppressible message
  RegionalFormat regional;
  TestWindowView& testWindow;
  MainWindowView& mainWindow;
};

class Session {
 public:
  explicit Session(const SessionWiring& wiring);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  AppState State;
  Devices DeviceSet;
  Host& HostRef;
  KeyStore& Keys;
  const RegionalFormat Regional;

  // The chosen mixer device with its found controls; OpenMixerDevice below opens one.
  Mixer MixerAccess;
  ToneOutput Output;
  // The descriptive header of the calibration in use (the calibration information dialog).
  CalibrationHeader CalHeader;

  // Where the file dialogs start: the process's working directory at the start, the folder the
  // Dateien page chose, then the folder of the last audiogram opened or saved.
  std::string WorkingDirectory;
  void RememberFolderOf(const std::string& file);
  // The Dateien page's choice: the process's working directory becomes `path`, and so does
  // WorkingDirectory. A folder that cannot be entered is said (an error box) and changes nothing.
  // Returns the process's working directory afterwards, which the page shows.
  std::string EnterWorkingDirectory(const std::string& path);

  // The hand-over of a calibration by ear to the calibration information dialog.
  CalibrationTable WorkingCalibration{};
  bool NewCalibrationPending = false;
  std::string NewCalibrationDate;
  std::string NewCalibrationTime;

  TestProcedure& Procedure() { return procedure_; }

  // A test is running: the commands below that would change its devices, its calibration or
  // its audiogram refuse (and change nothing) until it has ended.
  bool TestRunning() const { return State.Run.Active; }

  // Counts the mixer devices and opens device n (a number not below the count opens nothing);
  // failures are shown through the host. True when the device is open. Refused while a test runs.
  bool OpenMixerDevice(uint32_t n);
  // The settings dialog's mixer list: every mixer device opened once in turn (failures shown),
  // each entry its name and driver version. The device open afterwards is the last one.
  std::vector<std::string> MixerDeviceEntries();
  // Both lists of the settings dialog: none without a wave output device, else the wave output
  // devices and MixerDeviceEntries. They become Lists.
  DeviceListEntries SettingsDeviceLists();
  // The lists as last built: at start-up, the output list again each time the settings window
  // shows (RefreshWaveOutList), so that a device plugged in since can be chosen.
  DeviceListEntries Lists;
  // The output list read anew (not while a test runs, nor without any output device at the
  // start); returns its entries.
  const std::vector<std::string>& RefreshWaveOutList();
  // The entries of Lists that the record chooses: by name where it keeps one (-1 when no entry
  // has that name), else by number (-1 when no entry has that number).
  int32_t WaveOutEntry() const;
  int32_t MixerEntry() const;
  // The user picks entry `entry` (-1: none) of a list: the record keeps its number and its name;
  // the mixer device is opened. Refused while a test runs.
  bool ChooseWaveOutDevice(int32_t entry);
  bool ChooseMixerDevice(int32_t entry);

  // The output the settings chose, as a test, a calibration tone and the compatibility test find
  // it: by its name in the sound system's list of now, its number brought up to date. A device
  // that is gone is said (an error box naming it) and false returned: nothing is to play.
  bool FindChosenOutput();
  // The calibration in use was made on the sound card CalHeader.Soundcard names; a test about to
  // run on another (the open mixer device's name) asks first. True when the test may go on.
  bool ConfirmCalibrationSoundcard();

  // Start-up's first step: without a wave output device the user is told (NoSoundCardText) and
  // test and calibration stay unavailable. Returns WaveDevicePresent.
  bool CheckSoundCardAtStart();
  bool WaveDevicePresent = true;

  // Start-up's settings, in the system's order: the device lists handed to the follow-up, the
  // load from the key (a failed one said, the defaults taken) with the first-start check, then
  // the mixer device they choose. A stored number that is no device (any more) is said and
  // opens nothing. A FirstRun that is missing or no number ends the load: once the follow-up has
  // ended it, the failure is shown as an error. True when the settings window is to show its
  // Hardware page, so that the user picks a device.
  bool LoadSettingsAtStart(SettingsFollowUp& followUp);
  // Abbrechen of the settings window: the load and the first-start check again, ended and a
  // failure shown as at start-up. False when it failed.
  bool ReloadSettings(SettingsFollowUp& followUp);

  // Start-up: the command line joined from the arguments, the audiogram it names opened (else
  // New), the calibration it names or the default one loaded. Failures are shown through the
  // host and start-up goes on.
  void OpenCommandLine(const std::vector<std::string>& arguments);
  void LoadStartupCalibration();

  // The file commands. Each shows a failure through the host (the system's message box) and
  // returns false; on failure nothing in the state changes. All are refused while a test runs
  // (a save would write an audiogram half measured).
  bool OpenAudiogram(const std::string& fileName);
  // Writes the text export when SaveAsText(fileName, fileType), else the audiogram file.
  bool SaveAudiogram(const std::string& fileName, int32_t fileType);
  bool LoadCalibration(const std::string& fileName);
  // The New command.
  bool NewAudiogram();
  // Vergleichen mit ...: an earlier audiogram that the current one is compared with until New or
  // Open. A refused file is said and changes nothing; one that names another person is taken
  // only when the user says so. Refused while a test runs. True when it is taken.
  bool CompareWith(const std::string& fileName);

  // OK in the calibration information dialog after a calibration by ear: the header takes the
  // texts typed there, the date and time the wizard finished and the open mixer device's name,
  // entries 1..11 of the working calibration go into use and CalibrationLoaded is set. Refused
  // (false, nothing changed) while a test runs or when no new calibration is pending.
  bool AcceptNewCalibration(const std::string& person, const std::string& headphones,
                            const std::string& comment);

  // The New Test and Retest commands (the test procedure's NewTest1Click and Retest1Click), each
  // first finding the chosen output (FindChosenOutput) and asking about another sound card
  // (ConfirmCalibrationSoundcard) when it would play.
  // A command that completed a run and left results is kept in the archive before it returns
  // (an aborted run is not kept); what went wrong with the archive is said in one message.
  void NewTest();
  void Retest();

  // The archive that keeps every completed run: the keeper (nullptr: none), what the machine says
  // of itself (program version, workstation, sound system) and the zone offset of a local time.
  void SetArchive(ArchiveKeeper* keeper, RunEnvironment environment,
                  std::function<std::optional<int32_t>(const LocalDateTime&)> utcOffset = {});
  ArchiveKeeper* Archive() { return archive_; }
  // The environment of a test run now: the machine's, with the output and mixer by name.
  RunEnvironment CurrentEnvironment();
  // The start: the local file, when there is one, is opened (a damaged or locked one is said
  // once) and its outbox sent to the server. Quiet when all is well or the server does not
  // answer yet.
  void OpenArchiveAtStart();
  // Opens a test of the archive into the main window's state, as Open opens a file. Refused while
  // a test runs.
  bool OpenArchivedTest(const ArchivedTest& test);
  // SHA-256 of the .cal file the calibration in use was read from or saved to ("" for none).
  std::string CalibrationSha256;

  // The one way a command's failure reaches the user: `work` runs, and a SonavelError it throws
  // is shown through the host (the error's icon, else `icon`). False when it failed.
  bool Attempt(const std::function<void()>& work, MessageIcon icon = MessageIcon::None) {
    return sonavel::Attempt(HostRef, work, icon);
  }
  // A failure returned rather than thrown, shown the same way.
  void Report(const Failure& failure, MessageIcon icon = MessageIcon::None) {
    ShowFailure(HostRef, failure, icon);
  }

 private:
  // Keeps the state's run in the archive.
  void KeepRun(TestOrigin origin);
  // The end of a settings load: the follow-up ends it, then its failure is shown as an error.
  bool EndSettingsLoad(SettingsFollowUp& followUp, const std::optional<Failure>& failure);
  // After a load: the list entries of the devices the key chose, by name where it keeps one;
  // where it keeps none (a key of before), the record takes the name of the entry its number
  // chooses, so that OK keeps it. Returns the mixer device number to open, or nullopt when the
  // named mixer device is not there.
  std::optional<int32_t> ChosenDevicesFromLists(SettingsFollowUp& followUp, int32_t mixerNumber);
  // Before a run would play: the output found and the calibration's sound card confirmed.
  bool ReadyToPlayTest();

  DeviceTestSound sound_;
  TestProcedure procedure_;
  ArchiveKeeper* archive_ = nullptr;
  RunEnvironment archiveEnvironment_;
  std::function<std::optional<int32_t>(const LocalDateTime&)> utcOffset_;
};

}  // namespace sonavel
