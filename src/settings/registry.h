// Loading the settings record from the settings key and storing it there, with the failure
// rules of the load (stop at the failing value, tell the user, fall back on default colours and
// devices) and the first-start check. What a loaded value sets off outside the record (the
// dialog's controls, the window colours, the device lists, showing the settings window) goes
// through SettingsFollowUp, which the settings dialog implements.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/error.h"
#include "core/host.h"
#include "model/settings.h"
#include "settings/key_store.h"

namespace sonavel {

class SettingsFollowUp;

enum class RegistryFieldType { Boolean, Integer, Text };

// One value of the key and the field of the record that it holds.
struct RegistryField {
  int32_t Number;         // 1..47, the load order (48.. the added values)
  const char* ValueName;  // "Test 125Hz"
  const char* FieldName;  // "Check125"
  RegistryFieldType Type;
  bool SettingsRecord::*Boolean = nullptr;
  int32_t SettingsRecord::*Integer = nullptr;  // the two device selections
  std::string SettingsRecord::*Text = nullptr;
  int32_t ColourIndex = -1;  // a GraphColours entry
};

constexpr int32_t RegistryFieldCount = 47;
// In load order (1..47).
const std::array<RegistryField, RegistryFieldCount>& RegistryFields();
// The store's order: 1..45, then 47, then 46.
std::array<const RegistryField*, RegistryFieldCount> RegistryStoreOrder();

// The values of the key beyond the system's 47: the program's own settings. Each may be missing
// (an older key, one exported on Windows) or hold another type; its field then takes the default
// given here, without a message and without touching any other value, also when the load of the
// 47 stopped at one of them. The store writes them after the 47, in this table's order. A setting
// of the program's own is one row here, and its field in the record starts at the row's default.
struct OptionalRegistryField {
  RegistryField Field;           // Number 0
  uint32_t DefaultNumber = 0;    // a Boolean (0 or 1) or an integer
  const char* DefaultText = "";  // a text
  // False: the store leaves the value out while the field holds its default and the key has no
  // such value, for a value whose default says the same as its absence; a key that never had it
  // stays as it was, and one that has it gets the default written over it.
  bool WrittenAtDefault = true;
};
std::span<const OptionalRegistryField> OptionalRegistryFields();
// The row of the optional text field `field`; nullptr when it has none.
const OptionalRegistryField* OptionalRegistryFieldOf(std::string SettingsRecord::*field);
// Reads one optional value from an opened key into the record, as the load does: the key's value
// when it has the field's type, else the row's default. Tells `followUp` when the field changed.
void LoadOptionalRegistryField(RegistryKey& key, SettingsRecord& Settings, const OptionalRegistryField& row,
                               SettingsFollowUp& followUp);

// The value of the archive's choice (SettingsRecord::ArchiveServer), a text.
constexpr const char* ArchiveServerValueName = "Archive Server";

constexpr const char* RegistryReadErrorText = "Fehler beim Lesen der Registry! Benutze Standardwerte.";
constexpr const char* FirstRunValueName = "FirstRun";

// The settings dialog's side of a load.
class SettingsFollowUp {
 public:
  virtual ~SettingsFollowUp() = default;

  // The load changed this field, as if the user had changed its control (for instance Retest
  // locks Check1000, Reject1st recomputes the thresholds, ShowReversals repaints the chart).
  // The record already holds the new value.
  virtual void SettingChanged(const RegistryField& field) { (void)field; }

  // "Colour Audiogram Background" and "Colour Application Background" also colour the
  // audiogram area and the main window.
  virtual void AudiogramAreaColourLoaded(Colour colour) { (void)colour; }
  virtual void MainWindowColourLoaded(Colour colour) { (void)colour; }
  // The colours the two areas have now; the defaults of GraphColours 3 and 4 after a failed load.
  virtual Colour AudiogramAreaColour() = 0;
  virtual Colour MainWindowColour() = 0;

  // The number of entries of the device lists; nullopt when there are no lists to check the
  // stored numbers against (then any number from 0 up is taken as it stands).
  virtual std::optional<int32_t> WaveOutDeviceCount() { return std::nullopt; }
  virtual std::optional<int32_t> MixerDeviceCount() { return std::nullopt; }

  // The last step of the first-start sequence: restore the application, select the Hardware
  // page, disable the main window and show the settings window.
  virtual void ShowSettingsOnHardwarePage() {}

  // Start-up, before the load: the entries of the two device lists, which the counts above
  // then give.
  virtual void DeviceListsFilled(const std::vector<std::string>& waveOut,
                                 const std::vector<std::string>& mixer) {
    (void)waveOut;
    (void)mixer;
  }
  // The load has ended, also one that failed, before its failure is shown: the controls show
  // what the record holds now.
  virtual void LoadEnded() {}
};

// A follow-up without windows (the CLI, tests): it keeps the two area colours as the load sets
// them, starting from the colours the windows have at start-up.
class PlainSettingsFollowUp : public SettingsFollowUp {
 public:
  void AudiogramAreaColourLoaded(Colour colour) override { AreaColour = colour; }
  void MainWindowColourLoaded(Colour colour) override { WindowColour = colour; }
  Colour AudiogramAreaColour() override { return AreaColour; }
  Colour MainWindowColour() override { return WindowColour; }

  Colour AreaColour = ColourOlive;
  Colour WindowColour = ColourButtonFace;
};

// The message of a failed load: RegistryReadErrorText, and below it what the load kept and what
// took its default: whether the key opened, and the value (1..47) at which the load stopped.
std::string RegistryReadFailureText(bool keyOpened, int32_t failedNumber);

struct RegistryLoadResult {
  // Set when the load stopped: RegistryReadFailureText, for the caller to show.
  std::optional<Failure> Failed;
  std::string FailedValue;  // the value at which the load stopped
  // The stored "Mixer Device Number", also when no list entry has it; 0 when the defaults ran.
  int32_t MixerDeviceNumber = 0;
};

// Steps 1 to 4 of the load: every value in table order into the record, stopping at the first
// one that fails (then ApplyRegistryDefaults); then, from a key that opened, the optional values.
// A failed load is told by the result's failure, which the caller shows.
RegistryLoadResult LoadRegistryValues(KeyStore& store, SettingsRecord& Settings, SettingsFollowUp& followUp);

// Reads FirstRun and runs the first-start sequence when it is 1. A FirstRun that is missing or
// not a number throws SonavelError naming it: the operation that asked for the load ends there.
void FirstStartCheck(KeyStore& store, SettingsFollowUp& followUp, Host& host);

// The load (a failure shown through the host), then the first-start check.
RegistryLoadResult ReadRegistry(KeyStore& store, SettingsRecord& Settings, SettingsFollowUp& followUp,
                                Host& host);

// All seven colours to their defaults (3 and 4 from the areas' current colours) and the first
// entry of both device lists (none when a list is empty). No other field changes.
void ApplyRegistryDefaults(SettingsRecord& Settings, SettingsFollowUp& followUp);

// Stores the record in the store's order, the optional values after it, in one change of the key
// (RegistryKey::WriteValues): the key-file store reads the file once, sets every value and
// replaces it once. A failure throws SonavelError naming the value at which the store stopped.
void WriteRegistry(KeyStore& store, const SettingsRecord& Settings);

// The values of the record as the store writes them, in the store's order, then the optional ones;
// an optional one that is not WrittenAtDefault only where it says something: away from its
// default, or already in `key` (no key: a new key, which has none).
std::vector<std::pair<std::string, RegistryValue>> RegistryValuesOf(const SettingsRecord& Settings,
                                                                    RegistryKey* key = nullptr);

// The settings an installation writes: the defaults, with the first entry of each device list.
SettingsRecord InstallationSettings();
// A whole key as an installation writes it: FirstRun (1 asks for the first-start sequence), then
// the record's values in the store's order.
std::vector<std::pair<std::string, RegistryValue>> InstalledKeyValues(const SettingsRecord& Settings,
                                                                      bool firstRun);

// The texts of failed registry operations; each names the value.
std::string RegistryInvalidDataText(const std::string& valueName);
// RegistrySetFailedText: settings/key_store.h.

}  // namespace sonavel
