#include "settings/registry.h"

#include <algorithm>

#include "core/error.h"
#include "model/audiogram.h"
#include "model/frequencies.h"
#include "model/parameters.h"

namespace sonavel {

namespace {

using S = SettingsRecord;
using T = RegistryFieldType;

constexpr RegistryField B(int32_t n, const char* value, const char* field, bool S::*member) {
  return {n, value, field, T::Boolean, member, nullptr, nullptr, -1};
}
constexpr RegistryField I(int32_t n, const char* value, const char* field, int32_t S::*member) {
  return {n, value, field, T::Integer, nullptr, member, nullptr, -1};
}
constexpr RegistryField X(int32_t n, const char* value, const char* field, std::string S::*member) {
  return {n, value, field, T::Text, nullptr, nullptr, member, -1};
}
constexpr const char* ColourFieldNames[GraphColourCount] = {"GraphColours[0]", "GraphColours[1]", "GraphColours[2]",
                                                            "GraphColours[3]", "GraphColours[4]", "GraphColours[5]",
                                                            "GraphColours[6]"};
constexpr RegistryField C(int32_t n, const char* value, int32_t index) {
  return {n, value, ColourFieldNames[index], T::Integer, nullptr, nullptr, nullptr, index};
}

// Values 1 to 11 are the test frequencies' check boxes (TestFrequencies), 16 to 21 the test
// parameters (TestParameters); the others stand here.
constexpr int32_t FirstParameterNumber = 16;
constexpr std::array<RegistryField, RegistryFieldCount> MakeFields() {
  const RegistryField before[] = {
      B(12, "Trial Run", "Trial", &S::Trial),
      B(13, "Retest @ 1kHz", "Retest", &S::Retest),
      B(14, "AutoRetest", "AutoRetest", &S::AutoRetest),
      B(15, "First Ear", "FirstEar", &S::FirstEar),
  };
  const RegistryField after[] = {
      I(22, "Wave Out Device Number", "WaveOutDevice", &S::WaveOutDevice),
      I(23, "Mixer Device Number", "MixerDevice", &S::MixerDevice),
      B(24, "Joystick", "rdoJoystick", &S::rdoJoystick),
      B(25, "CTRL", "rdoCTRL", &S::rdoCTRL),
      B(26, "Include Last Name", "IncludeLName", &S::IncludeLName),
      B(27, "Include First Name", "IncludeFName", &S::IncludeFName),
      B(28, "Include Reference No.", "IncludeRef", &S::IncludeRef),
      B(29, "Include Department", "IncludeDept", &S::IncludeDept),
      B(30, "Include DOB", "IncludeDOB", &S::IncludeDOB),
      B(31, "Include Test Date", "IncludeDate", &S::IncludeDate),
      B(32, "Include Test Time", "IncludeTime", &S::IncludeTime),
      B(33, "Reject 1st Reversal", "Reject1st", &S::Reject1st),
      B(34, "Show in RT", "RealTimeCalc", &S::RealTimeCalc),
      B(35, "Show Reversal Graph", "ShowReversals", &S::ShowReversals),
      B(36, "Show Threshold Graph", "ShowThresholds", &S::ShowThresholds),
      B(37, "Mark Suspicious Results", "MarkSuspicious", &S::MarkSuspicious),
      C(38, "Colour Audiogram Reversals Left", ColourReversalsLeft),
      C(39, "Colour Audiogram Reversals Right", ColourReversalsRight),
      C(40, "Colour Audiogram Axes & Grid", ColourAxesGrid),
      C(41, "Colour Audiogram Background", ColourAudiogramBackground),
      C(42, "Colour Application Background", ColourApplicationBackground),
      C(43, "Colour Audiogram Thresholds Left", ColourThresholdsLeft),
      C(44, "Colour Audiogram Thresholds Right", ColourThresholdsRight),
      B(45, "Reload Cal File", "chkLoadCal", &S::chkLoadCal),
      B(46, "Print Cal File", "chkPrintCal", &S::chkPrintCal),
      X(47, "Cal Filename", "CalFilename", &S::CalFilename),
  };
  static_assert(MeasuredSlotCount + std::size(before) + 1 == FirstParameterNumber);
  static_assert(std::size(before) + std::size(after) == RegistryFieldCount - MeasuredSlotCount - TestParameterCount);
  std::array<RegistryField, RegistryFieldCount> fields{};
  size_t at = 0;
  for (const TestFrequency& f : TestFrequencies) fields[at++] = B(f.Slot, f.ValueName, f.FieldName, f.Check);
  for (const RegistryField& f : before) fields[at++] = f;
  for (const TestParameterRow& p : TestParameters)
    fields[at++] = X(FirstParameterNumber + static_cast<int32_t>(p.Field), p.ValueName, p.FieldName, p.Text);
  for (const RegistryField& f : after) fields[at++] = f;
  return fields;
}

constexpr std::array<RegistryField, RegistryFieldCount> Fields = MakeFields();

constexpr bool FieldsInLoadOrder() {
  for (int32_t i = 0; i < RegistryFieldCount; ++i)
    if (Fields[i].Number != i + 1) return false;
  return true;
}
static_assert(FieldsInLoadOrder(), "row i is value i + 1");

constexpr OptionalRegistryField OptionalFields[] = {
    // The devices by name: a key without them finds the devices by their numbers, as before.
    {X(0, "Wave Out Device Name", "WaveOutDeviceName", &S::WaveOutDeviceName), 0, ""},
    {X(0, "Mixer Device Name", "MixerDeviceName", &S::MixerDeviceName), 0, ""},
    // The silent presentations among the tones of a test ("Kontrolldarbietungen ohne Ton").
    {B(0, "Catch Trials", "chkCatchTrials", &S::chkCatchTrials), 1, ""},
    // The archive: an empty text and a missing value both mean the one on this machine.
    {X(0, ArchiveServerValueName, "ArchiveServer", &S::ArchiveServer), 0, "", false},
};

bool AtDefault(const SettingsRecord& s, const OptionalRegistryField& o) {
  const RegistryField& f = o.Field;
  switch (f.Type) {
    case T::Boolean:
      return s.*f.Boolean == (o.DefaultNumber != 0);
    case T::Integer:
      return s.*f.Integer == static_cast<int32_t>(o.DefaultNumber);
    case T::Text:
      break;
  }
  return s.*f.Text == o.DefaultText;
}

}  // namespace

void LoadOptionalRegistryField(RegistryKey& key, SettingsRecord& s, const OptionalRegistryField& o,
                               SettingsFollowUp& followUp) {
  const RegistryField& f = o.Field;
  const std::optional<RegistryValue> v = key.Value(f.ValueName);
  const bool isText = v && (v->Type == RegistryValueType::String || v->Type == RegistryValueType::ExpandString);
  const bool isNumber = v && v->Type == RegistryValueType::Dword;
  const auto assign = [](auto& field, auto value) {
    if (field == value) return false;
    field = std::move(value);
    return true;
  };
  bool changed = false;
  switch (f.Type) {
    case T::Boolean:
      changed = assign(s.*f.Boolean, isNumber ? v->Number != 0 : o.DefaultNumber != 0);
      break;
    case T::Integer:
      changed = assign(s.*f.Integer, static_cast<int32_t>(isNumber ? v->Number : o.DefaultNumber));
      break;
    case T::Text:
      changed = assign(s.*f.Text, isText ? v->Text : std::string(o.DefaultText));
      break;
  }
  if (changed) followUp.SettingChanged(f);
}

const OptionalRegistryField* OptionalRegistryFieldOf(std::string SettingsRecord::*field) {
  for (const OptionalRegistryField& o : OptionalFields)
    if (o.Field.Text == field) return &o;
  return nullptr;
}

namespace {

RegistryValue StoredValueOf(const SettingsRecord& s, const RegistryField& f) {
  switch (f.Type) {
    case T::Boolean:
      return {RegistryValueType::Dword, s.*f.Boolean ? 1u : 0u, ""};
    case T::Integer:
      return {RegistryValueType::Dword,
              f.ColourIndex >= 0 ? s.GraphColours[f.ColourIndex] : static_cast<uint32_t>(s.*f.Integer), ""};
    case T::Text:
      break;
  }
  return {RegistryValueType::String, 0, s.*f.Text};
}

// The two response buttons are one radio group: selecting one clears the other.
void LoadRadio(SettingsRecord& s, const RegistryField& field, bool value, SettingsFollowUp& followUp) {
  bool& self = s.*field.Boolean;
  bool& other = field.Boolean == &S::rdoJoystick ? s.rdoCTRL : s.rdoJoystick;
  const bool selfWas = self;
  const bool otherWas = other;
  self = value;
  if (value) other = false;
  if (self != selfWas) followUp.SettingChanged(field);
  if (other != otherWas) followUp.SettingChanged(Fields[field.Boolean == &S::rdoJoystick ? 24 : 23]);
}

int32_t SelectListEntry(int32_t stored, std::optional<int32_t> count) {
  if (stored < 0) return -1;
  if (count && stored >= *count) return -1;
  return stored;
}

// Reads one value into the record; false when the value is missing or of another type.
bool LoadField(RegistryKey& key, SettingsRecord& s, const RegistryField& f, SettingsFollowUp& followUp,
               RegistryLoadResult& result) {
  const std::optional<RegistryValue> v = key.Value(f.ValueName);
  if (f.Type == T::Text) {
    std::string text;
    if (v) {
      if (v->Type != RegistryValueType::String && v->Type != RegistryValueType::ExpandString) return false;
      text = v->Text;
    }
    std::string& field = s.*f.Text;
    if (field != text) {
      field = std::move(text);
      followUp.SettingChanged(f);
    }
    return true;
  }
  if (!v || v->Type != RegistryValueType::Dword) return false;

  if (f.Type == T::Boolean) {
    const bool value = v->Number != 0;
    if (f.Boolean == &S::rdoJoystick || f.Boolean == &S::rdoCTRL) {
      LoadRadio(s, f, value, followUp);
      return true;
    }
    bool& field = s.*f.Boolean;
    const bool changed = field != value;
    field = value;
    // While Retest is on, Check1000 is on, whatever the key says about it: a 1 kHz repeat
    // without the first 1 kHz measurement would have nothing to be compared with.
    if (f.Boolean == &S::Retest) {
      const bool check1000 = s.Check1000;
      ApplyRetestRule(s);
      if (s.Check1000 != check1000) followUp.SettingChanged(Fields[Slot1000 - 1]);
    }
    if (changed) followUp.SettingChanged(f);
    return true;
  }

  const auto number = static_cast<int32_t>(v->Number);
  if (f.ColourIndex >= 0) {
    Colour& c = s.GraphColours[f.ColourIndex];
    const bool changed = c != v->Number;
    c = v->Number;
    if (f.ColourIndex == ColourAudiogramBackground) followUp.AudiogramAreaColourLoaded(c);
    if (f.ColourIndex == ColourApplicationBackground) followUp.MainWindowColourLoaded(c);
    if (changed) followUp.SettingChanged(f);
    return true;
  }
  const bool wave = f.Integer == &S::WaveOutDevice;
  if (!wave) result.MixerDeviceNumber = number;
  const int32_t selected =
      SelectListEntry(number, wave ? followUp.WaveOutDeviceCount() : followUp.MixerDeviceCount());
  int32_t& field = s.*f.Integer;
  if (field != selected) {
    field = selected;
    followUp.SettingChanged(f);
  }
  return true;
}

void RunFirstStartSequence(RegistryKey& key, SettingsFollowUp& followUp, Host& host) {
  const int32_t answer = host.MessageBox(
      "Dies ist das erste Mal, dass Sie dieses Programm starten. Möchten Sie eine kurze Einführung lesen?",
      "", MessageIcon::Confirmation, ButtonYes | ButtonNo, 10);
  if (answer == ResultYes) host.OpenHelp(10);
  host.ShowMessage(
      "Da Sie das Programm zum ersten mal starten, überprüfen und bestätigen Sie bitte auch die "
      "Einstellungen "
      "für Soundkarte und Joystick.");
  try {
    key.WriteDword(FirstRunValueName, 0);
  } catch (const SonavelError& e) {
    throw SonavelError(RegistrySetFailedText(FirstRunValueName) + ": " + e.what());
  }
  followUp.ShowSettingsOnHardwarePage();
}

}  // namespace

const std::array<RegistryField, RegistryFieldCount>& RegistryFields() { return Fields; }

std::span<const OptionalRegistryField> OptionalRegistryFields() { return OptionalFields; }

std::array<const RegistryField*, RegistryFieldCount> RegistryStoreOrder() {
  std::array<const RegistryField*, RegistryFieldCount> order{};
  for (int32_t i = 0; i < 45; ++i) order[i] = &Fields[i];
  order[45] = &Fields[46];  // "Cal Filename"
  order[46] = &Fields[45];  // "Print Cal File"
  return order;
}

std::string RegistryInvalidDataText(const std::string& valueName) {
  return "Invalid data type for '" + valueName + "'";
}

std::string RegistrySetFailedText(const std::string& valueName) {
  return "Failed to set data for '" + valueName + "'";
}

void RegistryKey::WriteValues(const std::vector<std::pair<std::string, RegistryValue>>& values) {
  for (const auto& [name, value] : values) {
    try {
      if (value.Type == RegistryValueType::Dword)
        WriteDword(name, value.Number);
      else
        WriteString(name, value.Text);
    } catch (const SonavelError& e) {
      throw SonavelError(RegistrySetFailedText(name) + ": " + e.what());
    }
  }
}

void ApplyRegistryDefaults(SettingsRecord& Settings, SettingsFollowUp& followUp) {
  Settings.GraphColours = DefaultGraphColours(followUp.AudiogramAreaColour(), followUp.MainWindowColour());
  const auto first = [](std::optional<int32_t> count) { return count && *count <= 0 ? -1 : 0; };
  Settings.WaveOutDevice = first(followUp.WaveOutDeviceCount());
  Settings.MixerDevice = first(followUp.MixerDeviceCount());
}

std::string RegistryReadFailureText(bool keyOpened, int32_t failedNumber) {
  std::string text = std::string(RegistryReadErrorText) + "\n";
  const std::string untouched =
      "Keine Einstellung wurde gelesen; alle bleiben, wie sie waren, nur die Farben und die "
      "Geräteauswahl haben ihre Standardwerte.";
  if (!keyOpened) return text + "Der Schlüssel fehlt oder lässt sich nicht lesen. " + untouched;
  text +=
      "Der Wert „" + std::string(Fields[failedNumber - 1].ValueName) + "“ fehlt oder hat einen anderen Typ. ";
  if (failedNumber == 1) return text + untouched;
  return text +
         "Die Einstellungen vor ihm sind gelesen, ab ihm bleiben sie, wie sie waren; die Farben und die "
         "Geräteauswahl haben in jedem Fall ihre Standardwerte.";
}

RegistryLoadResult LoadRegistryValues(KeyStore& store, SettingsRecord& Settings, SettingsFollowUp& followUp) {
  RegistryLoadResult result;
  std::unique_ptr<RegistryKey> key = store.OpenKey(KeyPaths::FirstElseAlternative);
  for (const RegistryField& f : Fields) {
    if (key && LoadField(*key, Settings, f, followUp, result)) continue;
    // The system's words first; below them what the load kept and what it set, since the
    // values read before the failure stay in use.
    result.Failed = Failure{RegistryReadFailureText(key != nullptr, f.Number)};
    result.FailedValue = f.ValueName;
    break;
  }
  // The program's own values are read whatever became of the 47: none of them costs another.
  if (key)
    for (const OptionalRegistryField& o : OptionalFields) LoadOptionalRegistryField(*key, Settings, o, followUp);
  key.reset();
  if (result.Failed) {
    ApplyRegistryDefaults(Settings, followUp);
    result.MixerDeviceNumber = 0;
  }
  return result;
}

void FirstStartCheck(KeyStore& store, SettingsFollowUp& followUp, Host& host) {
  std::unique_ptr<RegistryKey> key = store.OpenKey(KeyPaths::FirstElseAlternative);
  const std::optional<RegistryValue> v = key ? key->Value(FirstRunValueName) : std::nullopt;
  if (!v || v->Type != RegistryValueType::Dword)
    throw SonavelError(RegistryInvalidDataText(FirstRunValueName));
  if (static_cast<int32_t>(v->Number) == 1) RunFirstStartSequence(*key, followUp, host);
}

RegistryLoadResult ReadRegistry(KeyStore& store, SettingsRecord& Settings, SettingsFollowUp& followUp,
                                Host& host) {
  RegistryLoadResult result = LoadRegistryValues(store, Settings, followUp);
  if (result.Failed) ShowFailure(host, *result.Failed);
  FirstStartCheck(store, followUp, host);
  return result;
}

std::vector<std::pair<std::string, RegistryValue>> RegistryValuesOf(const SettingsRecord& s, RegistryKey* key) {
  std::vector<std::pair<std::string, RegistryValue>> values;
  for (const RegistryField* f : RegistryStoreOrder()) values.emplace_back(f->ValueName, StoredValueOf(s, *f));
  for (const OptionalRegistryField& o : OptionalFields) {
    if (!o.WrittenAtDefault && AtDefault(s, o) && !(key && key->ValueExists(o.Field.ValueName))) continue;
    values.emplace_back(o.Field.ValueName, StoredValueOf(s, o.Field));
  }
  return values;
}

SettingsRecord InstallationSettings() {
  // An installation knows no device lists: the defaults' first entry of each is number 0.
  SettingsRecord s;
  PlainSettingsFollowUp noLists;
  ApplyRegistryDefaults(s, noLists);
  return s;
}

std::vector<std::pair<std::string, RegistryValue>> InstalledKeyValues(const SettingsRecord& Settings,
                                                                      bool firstRun) {
  std::vector<std::pair<std::string, RegistryValue>> values{
      {FirstRunValueName, RegistryValue{RegistryValueType::Dword, firstRun ? 1u : 0u, ""}}};
  for (auto& v : RegistryValuesOf(Settings)) values.push_back(std::move(v));
  return values;
}

void WriteRegistry(KeyStore& store, const SettingsRecord& Settings) {
  std::unique_ptr<RegistryKey> key = store.OpenKey(KeyPaths::FirstElseAlternative);
  if (!key) throw SonavelError(RegistrySetFailedText(RegistryStoreOrder().front()->ValueName));
  key->WriteValues(RegistryValuesOf(Settings, key.get()));
}

}  // namespace sonavel
