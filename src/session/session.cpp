#include "session/session.h"

#include "core/sha256.h"
#include "files/atomic_file.h"

#include <filesystem>

#include "audio/output_choice.h"
#include "core/command_line.h"
#include "core/error.h"
#include "files/audiogram_file.h"
#include "files/file_naming.h"
#include "files/text_export.h"
#include "results/hearing_grade.h"
#include "settings/settings_rules.h"
#include "settings/suppressible_message.h"

namespace sonavel {

namespace {

// The process's working directory; empty when the system cannot tell it (a folder removed
// meanwhile).
std::string ProcessWorkingDirectory() {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::current_path(error);
  return error ? std::string() : path.string();
}

// The field of the key that a device's list entry changes, for the follow-up.
const RegistryField& FieldOf(int32_t SettingsRecord::*member) {
  for (const RegistryField& f : RegistryFields())
    if (f.Integer == member) return f;
  return RegistryFields().front();
}
const RegistryField& FieldOf(std::string SettingsRecord::*member) {
  if (const OptionalRegistryField* o = OptionalRegistryFieldOf(member)) return o->Field;
  return RegistryFields().front();
}

// The entry named `name`, else -1.
int32_t EntryNamed(const std::vector<std::string>& names, const std::string& name) {
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int32_t>(i);
  return -1;
}

// The record's choice among `names`: by name where it keeps one, else by number.
int32_t EntryOf(const std::vector<std::string>& names, int32_t number, const std::string& name) {
  if (!name.empty()) return EntryNamed(names, name);
  return number >= 0 && number < static_cast<int32_t>(names.size()) ? number : -1;
}

// A number and a name of the record set to `entry` of a list; the follow-up hears of each change.
void SetChoice(SettingsRecord& s, int32_t SettingsRecord::*number, std::string SettingsRecord::*name,
               int32_t entry, const std::string& entryName, SettingsFollowUp* followUp) {
  if (s.*number != entry) {
    s.*number = entry;
    if (followUp) followUp->SettingChanged(FieldOf(number));
  }
  if (s.*name != entryName) {
    s.*name = entryName;
    if (followUp) followUp->SettingChanged(FieldOf(name));
  }
}

}  // namespace

std::string OtherSoundcardText(const std::string& calibratedWith, const std::string& testOn) {
  return "Die Kalibrierung wurde mit „" + calibratedWith + "“ erstellt, der Test würde auf „" + testOn +
         "“ laufen. Ihre Pegel gelten nur für die Soundkarte, mit der sie erstellt wurde: wählen Sie diese in "
         "den Einstellungen (Hardware) oder kalibrieren Sie neu. Trotzdem testen?";
}

std::string MixerDeviceGoneNameText(const std::string& name) {
  return "Der gespeicherte Lautstärketreiber „" + name + "“ ist nicht vorhanden.";
}

Session::Session(const SessionWiring& w)
    : DeviceSet(w.devices),
      HostRef(w.host),
      Keys(w.keyStore),
      Regional(w.regional),
      MixerAccess(w.devices.mixer),
      Output(w.devices.waveOut),
      WorkingDirectory(ProcessWorkingDirectory()),
      sound_(State, DeviceSet, MixerAccess.Controls, w.testWindow),
      procedure_(State, w.host, Output, sound_, w.testWindow, w.mainWindow, Regional) {
  procedure_.SetOutputWatch(w.devices.outputWatch);
  procedure_.SetSuppressibleMessage([this](const std::string& text, const std::string& caption,
                                           MessageIcon icon, uint32_t buttons, const std::string& valueName) {
    return SuppressibleMessage(HostRef, Keys, text, caption, icon, buttons, valueName);
  });
}

bool Session::OpenMixerDevice(uint32_t n) {
  // The run's controls must stay the ones it prepared.
  if (TestRunning()) return false;
  MixerAccess.CountMixerDevices();
  ShowMixerFailures(HostRef, MixerAccess.OpenMixerDevice(n));
  return MixerAccess.DeviceOpen;
}

std::vector<std::string> Session::MixerDeviceEntries() {
  std::vector<std::string> entries;
  MixerAccess.CountMixerDevices();
  for (uint32_t n = 0; n < MixerAccess.MixerDeviceCount; ++n) {
    OpenMixerDevice(n);
    entries.push_back(MixerAccess.Caps.Name + " Driver Version " + MixerAccess.Caps.Version);
  }
  return entries;
}

DeviceListEntries Session::SettingsDeviceLists() {
  Lists = {};
  if (DeviceSet.waveOut.GetNumDevs() <= 0) return Lists;
  RefreshWaveOutList();
  Lists.Mixer = MixerDeviceEntries();
  for (uint32_t n = 0; n < Lists.Mixer.size(); ++n)
    Lists.MixerNames.push_back(MixerDeviceName(MixerAccess.Driver(), n));
  return Lists;
}

const std::vector<std::string>& Session::RefreshWaveOutList() {
  if (TestRunning() || !WaveDevicePresent) return Lists.WaveOut;
  Lists.WaveOut = WaveOutListEntries(DeviceSet.waveOut);
  Lists.WaveOutNames.clear();
  for (size_t i = 0; i < Lists.WaveOut.size(); ++i) {
    WaveOutCaps caps;
    DeviceSet.waveOut.GetDevCaps(static_cast<int32_t>(i), caps);
    Lists.WaveOutNames.push_back(caps.Identifier);
  }
  return Lists.WaveOut;
}

int32_t Session::WaveOutEntry() const {
  return EntryOf(Lists.WaveOutNames, State.Settings.WaveOutDevice, State.Settings.WaveOutDeviceName);
}

int32_t Session::MixerEntry() const {
  return EntryOf(Lists.MixerNames, State.Settings.MixerDevice, State.Settings.MixerDeviceName);
}

bool Session::ChooseWaveOutDevice(int32_t entry) {
  if (TestRunning()) return false;
  const bool listed = entry >= 0 && entry < static_cast<int32_t>(Lists.WaveOutNames.size());
  SetChoice(State.Settings, &SettingsRecord::WaveOutDevice, &SettingsRecord::WaveOutDeviceName,
            listed ? entry : -1, listed ? Lists.WaveOutNames[static_cast<size_t>(entry)] : "", nullptr);
  return true;
}

bool Session::ChooseMixerDevice(int32_t entry) {
  if (TestRunning()) return false;
  const bool listed = entry >= 0 && entry < static_cast<int32_t>(Lists.MixerNames.size());
  SetChoice(State.Settings, &SettingsRecord::MixerDevice, &SettingsRecord::MixerDeviceName, listed ? entry : -1,
            listed ? Lists.MixerNames[static_cast<size_t>(entry)] : "", nullptr);
  OpenMixerDevice(static_cast<uint32_t>(entry));
  return true;
}

std::optional<int32_t> Session::ChosenDevicesFromLists(SettingsFollowUp& followUp, int32_t mixerNumber) {
  SettingsRecord& s = State.Settings;
  using S = SettingsRecord;
  // The output: a name found keeps its entry; a name not found selects none, and the name stays,
  // so that a test says the device is missing rather than playing on another.
  const int32_t wave = WaveOutEntry();
  const std::string waveName =
      !s.WaveOutDeviceName.empty() ? s.WaveOutDeviceName
      : wave >= 0                  ? Lists.WaveOutNames[static_cast<size_t>(wave)]
                                   : std::string();
  SetChoice(s, &S::WaveOutDevice, &S::WaveOutDeviceName, s.WaveOutDeviceName.empty() ? s.WaveOutDevice : wave,
            waveName, &followUp);

  if (s.MixerDeviceName.empty()) {
    if (mixerNumber >= 0 && mixerNumber < static_cast<int32_t>(Lists.MixerNames.size()))
      SetChoice(s, &S::MixerDevice, &S::MixerDeviceName, s.MixerDevice,
                Lists.MixerNames[static_cast<size_t>(mixerNumber)], &followUp);
    return mixerNumber;
  }
  const int32_t mixer = EntryNamed(Lists.MixerNames, s.MixerDeviceName);
  SetChoice(s, &S::MixerDevice, &S::MixerDeviceName, mixer, s.MixerDeviceName, &followUp);
  if (mixer < 0) return std::nullopt;
  return mixer;
}

bool Session::FindChosenOutput() {
  SettingsRecord& s = State.Settings;
  if (const std::optional<Failure> gone =
          sonavel::FindChosenOutput(DeviceSet.waveOut, s.WaveOutDevice, s.WaveOutDeviceName, DeviceSet.outputWatch)) {
    Report(*gone);
    return false;
  }
  return true;
}

bool Session::ConfirmCalibrationSoundcard() {
  const std::string& made = CalHeader.Soundcard;
  const std::string& now = MixerAccess.Caps.Name;
  // A calibration that names no card, or no mixer device open to compare with: nothing to ask.
  if (made.empty() || now.empty() || made == now) return true;
  return HostRef.MessageBox(OtherSoundcardText(made, now), "", MessageIcon::Warning, ButtonYes | ButtonNo) ==
         ResultYes;
}

bool Session::ReadyToPlayTest() { return FindChosenOutput() && ConfirmCalibrationSoundcard(); }

bool Session::CheckSoundCardAtStart() {
  WaveDevicePresent = DeviceSet.waveOut.GetNumDevs() > 0;
  if (!WaveDevicePresent) HostRef.ShowMessage(NoSoundCardText);
  return WaveDevicePresent;
}

bool Session::LoadSettingsAtStart(SettingsFollowUp& followUp) {
  const DeviceListEntries lists = SettingsDeviceLists();
  followUp.DeviceListsFilled(lists.WaveOut, lists.Mixer);
  bool mixerGone = false;
  const std::optional<Failure> failure = FailureOf([&] {
    const RegistryLoadResult loaded = ReadRegistry(Keys, State.Settings, followUp, HostRef);
    const std::optional<int32_t> mixer = ChosenDevicesFromLists(followUp, loaded.MixerDeviceNumber);
    MixerAccess.CountMixerDevices();
    mixerGone = !mixer || MixerDeviceGone(*mixer, MixerAccess.MixerDeviceCount);
    if (!mixer)
      HostRef.ShowMessage(std::string(MixerDeviceGoneText) + "\n" +
                          MixerDeviceGoneNameText(State.Settings.MixerDeviceName));
    else if (mixerGone)
      HostRef.ShowMessage(MixerDeviceGoneText);
    else
      OpenMixerDevice(static_cast<uint32_t>(*mixer));
  });
  return EndSettingsLoad(followUp, failure) && mixerGone;
}

bool Session::ReloadSettings(SettingsFollowUp& followUp) {
  return EndSettingsLoad(followUp, FailureOf([&] {
                           const RegistryLoadResult loaded = ReadRegistry(Keys, State.Settings, followUp, HostRef);
                           ChosenDevicesFromLists(followUp, loaded.MixerDeviceNumber);
                         }));
}

bool Session::EndSettingsLoad(SettingsFollowUp& followUp, const std::optional<Failure>& failure) {
  // A failed load still shows what it left in the record.
  followUp.LoadEnded();
  if (failure) Report(*failure, MessageIcon::Error);
  return !failure;
}

void Session::OpenCommandLine(const std::vector<std::string>& arguments) {
  State.CommandLine = JoinCommandLine(arguments);
  if (const auto failure = OpenCommandLineAudiogram(State, Regional, HostRef.Now().Day.Year))
    Report(*failure);
}

namespace {

// The fingerprint of the calibration file just read; "" when it cannot be read again.
std::string FileSha256(const std::string& file) {
  try {
    return Sha256Hex(ReadWholeFile(file, 1u << 20));
  } catch (const SonavelError&) {
    return {};
  }
}

}  // namespace

void Session::LoadStartupCalibration() {
  const bool before = State.CalibrationLoaded;
  if (const auto failure = sonavel::LoadStartupCalibration(State, CalHeader)) {
    Report(*failure);
  } else if (State.CalibrationLoaded && !before) {
    if (const auto file = StartupCalibrationFile(State.CommandLine, State.Settings)) CalibrationSha256 = FileSha256(*file);
  }
}

bool Session::OpenAudiogram(const std::string& fileName) {
  // A run writes into the audiogram it started with.
  if (TestRunning()) return false;
  if (!Attempt([&] { ReadFile(fileName, State, Regional, HostRef.Now().Day.Year); })) return false;
  State.Comparison.reset();
  State.ArchiveTestId.clear();
  return true;
}

bool Session::OpenArchivedTest(const ArchivedTest& test) {
  if (TestRunning()) return false;
  OpenTestInto(test, State);
  return true;
}

bool Session::SaveAudiogram(const std::string& fileName, int32_t fileType) {
  // The audiogram of a run is whole only once the run has ended.
  if (TestRunning()) return false;
  return Attempt([&] {
    try {
      if (SaveAsText(fileName, fileType))
        WriteAsciiFile(fileName, State.CurrentAudiogram, State.Personal, Regional);
      else
        WriteFile(fileName, State.CurrentAudiogram, State.Personal, Regional);
    } catch (const std::exception& e) {
      // One message for every failure of the command, whatever it was, and below it the reason;
      // the previous file stays whole because the writers replace it only once the new one is
      // complete.
      throw SonavelError(std::string(SaveErrorText) + "\n" + e.what());
    }
  });
}

bool Session::LoadCalibration(const std::string& fileName) {
  // One audiogram is measured with one calibration.
  if (TestRunning()) return false;
  if (!Attempt([&] { ReadCal(fileName, State, CalHeader); })) return false;
  CalibrationSha256 = FileSha256(fileName);
  return true;
}

bool Session::NewAudiogram() {
  if (TestRunning()) return false;
  sonavel::NewAudiogram(State);
  State.Comparison.reset();
  State.ArchiveTestId.clear();
  return true;
}

bool Session::CompareWith(const std::string& fileName) {
  if (TestRunning()) return false;
  std::optional<EarlierAudiogram> earlier;
  if (!Attempt([&] {
        earlier = ReadEarlierAudiogram(fileName, Regional, HostRef.Now().Day.Year, State.Settings.Reject1st);
      }))
    return false;
  const PersonalData& now = State.Personal;
  const PersonalData& then = earlier->Personal;
  if (OtherPerson(now.FirstName, now.LastName, then.FirstName, then.LastName)) {
    const std::string text = "Die Datei „" + fileName + "“ ist das Audiogramm von „" + then.FirstName + " " +
                             then.LastName + "“, nicht von „" + now.FirstName + " " + now.LastName +
                             "“. Trotzdem vergleichen?";
    if (HostRef.MessageBox(text, "Vergleichen", MessageIcon::Confirmation, ButtonYes | ButtonNo) != ResultYes)
      return false;
  }
  State.Comparison = std::move(*earlier);
  return true;
}

bool Session::AcceptNewCalibration(const std::string& person, const std::string& headphones,
                                   const std::string& comment) {
  if (TestRunning() || !NewCalibrationPending) return false;
  CalHeader.CalibrationDate = NewCalibrationDate;
  CalHeader.CalibrationTime = NewCalibrationTime;
  CalHeader.Person = person;
  CalHeader.Headphones = headphones;
  // The calibration was made on the open mixer device.
  CalHeader.Soundcard = MixerAccess.Caps.Name;
  CalHeader.Comment = comment;
  for (int32_t e = 0; e < EarCount; ++e)
    for (int32_t i = 1; i <= MeasuredSlotCount; ++i) State.CalibrationData[e][i] = WorkingCalibration[e][i];
  TakeCalibrationIntoUse(State);
  NewCalibrationPending = false;
  // Not from a file until the dialog saves it.
  CalibrationSha256.clear();
  return true;
}

void Session::RememberFolderOf(const std::string& file) {
  const std::filesystem::path folder = std::filesystem::path(file).parent_path();
  if (!folder.empty()) WorkingDirectory = folder.string();
}

std::string Session::EnterWorkingDirectory(const std::string& path) {
  std::error_code error;
  std::filesystem::current_path(path, error);
  if (error) {
    Report({FolderNotOpenedText(path), MessageIcon::Error});
    return ProcessWorkingDirectory();
  }
  WorkingDirectory = ProcessWorkingDirectory();
  return WorkingDirectory;
}

void Session::NewTest() {
  if (TestRunning()) return;
  // Without a calibration the command says so and plays nothing: nothing to find before it.
  if (State.CalibrationLoaded && !ReadyToPlayTest()) return;
  const int64_t before = procedure_.CompletedRuns();
  procedure_.NewTest1Click();
  if (procedure_.CompletedRuns() > before && State.ResultsPresent) KeepRun(TestOrigin::Run);
}

void Session::Retest() {
  if (TestRunning()) return;
  bool outliers = false;
  for (const auto& ear : State.CurrentAudiogram.Reverse)
    for (const ReverseRow& row : ear) outliers = outliers || SpreadTooWide(row);
  // Nothing to measure again plays nothing.
  if (outliers && !ReadyToPlayTest()) return;
  const int64_t before = procedure_.CompletedRuns();
  procedure_.Retest1Click();
  if (procedure_.CompletedRuns() == before || !State.ResultsPresent) return;
  // Slots measured now beside slots measured with the calibration the archive kept.
  if (State.MeasuredWith == MeasuredCalibration::Kept) State.MeasuredWith = MeasuredCalibration::Earlier;
  KeepRun(TestOrigin::Retest);
}

void Session::SetArchive(ArchiveKeeper* keeper, RunEnvironment environment,
                         std::function<std::optional<int32_t>(const LocalDateTime&)> utcOffset) {
  archive_ = keeper;
  archiveEnvironment_ = std::move(environment);
  utcOffset_ = std::move(utcOffset);
}

RunEnvironment Session::CurrentEnvironment() {
  RunEnvironment env = archiveEnvironment_;
  WaveOutCaps caps;
  const int32_t device = State.Settings.WaveOutDevice;
  // The product name for a person, and the name the sound system knows the device by, which
  // tells two outputs of the same card apart.
  const auto named = [](const std::string& name, const std::string& identifier) {
    if (identifier.empty() || identifier == name) return name;
    return name.empty() ? identifier : name + " (" + identifier + ")";
  };
  if (DeviceSet.waveOut.GetDevCaps(device, caps) == 0 && !caps.Name.empty())
    env.OutputDevice = named(caps.Name, caps.Identifier);
  else
    env.OutputDevice = device < 0 ? "Standardausgabe" : "Ausgabe Nr. " + std::to_string(device);
  env.MixerDevice = named(MixerAccess.Caps.Name, State.Settings.MixerDeviceName);
  return env;
}

void Session::KeepRun(TestOrigin origin) {
  if (origin == TestOrigin::Run) State.ArchiveTestId.clear();
  if (!archive_) return;
  // What waited in the outbox goes first, so that the server keeps the tests in their order.
  archive_->SendOutbox();
  ArchivedTest test = TestFromRun(State, origin, CalHeader, CalibrationSha256, CurrentEnvironment(), Regional);
  if (utcOffset_ && test.TestedAt) test.Environment.UtcOffsetMinutes = utcOffset_(*test.TestedAt);
  const StoreResult result = archive_->Store(test);
  if (result.Outcome != StoreOutcome::NotStored) State.ArchiveTestId = test.Id.Text();
  if (!result.Message.empty())
    HostRef.MessageBox(result.Message, "Archiv",
                       result.Outcome == StoreOutcome::Queued ? MessageIcon::Warning : MessageIcon::Error, ButtonOk);
}

void Session::OpenArchiveAtStart() {
  // Without a local file there is nothing to check and no outbox: the first test makes it.
  if (!archive_ || !archive_->LocalFileExists()) return;
  try {
    archive_->Local();
  } catch (const ArchiveError& e) {
    HostRef.MessageBox(std::string(e.what()) + " Tests werden gemessen, aber nicht archiviert.", "Archiv",
                       MessageIcon::Error, ButtonOk);
    return;
  }
  archive_->SendOutbox();
}

}  // namespace sonavel
