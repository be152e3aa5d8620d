#include "settings/settings_rules.h"

#include "core/utf8.h"
#include "results/analysis.h"

namespace sonavel {

std::string BoundedFieldText(TestParameter parameter, const std::string& text) {
  const TestParameterRow& row = TestParameterOf(parameter);
  const DialogBounds& b = row.Dialog;
  std::string result = text;
  if (!b.Bounded) return result;
  std::optional<double> value = ReadNumberText(b.Kind, result);
  if (!value) return row.Default;
  if (*value > b.Upper) {
    result = std::to_string(b.Upper);
    value = b.Upper;
  }
  if (*value < b.Lower) result = std::to_string(b.Lower);
  return result;
}

void RunSettingFollowUp(bool SettingsRecord::*field, AppState& state, SettingsDialogView& view) {
  using S = SettingsRecord;
  SettingsRecord& s = state.Settings;
  if (field == &S::Retest) {
    view.SetCheck1000Enabled(ApplyRetestRule(s));
  } else if (field == &S::ShowReversals || field == &S::ShowThresholds || field == &S::MarkSuspicious) {
    view.RepaintAudiogram();
  } else if (field == &S::Reject1st) {
    CalcThreshold(state.CurrentAudiogram, s.Reject1st);
    view.RepaintAudiogram();
  } else if (field == &S::rdoJoystick || field == &S::rdoCTRL) {
    view.SetJoystickControlsVisible(ResponseIsJoystick(s));
  }
}

ColourEffect ColourEffectOf(int32_t index) {
  switch (index) {
    case ColourReversalsLeft:
    case ColourReversalsRight:
    case ColourAxesGrid:
    case ColourThresholdsLeft:
    case ColourThresholdsRight:
      return ColourEffect::RepaintCharts;
    case ColourAudiogramBackground:
      return ColourEffect::AudiogramArea;
    case ColourApplicationBackground:
      return ColourEffect::MainWindow;
    default:
      return ColourEffect::None;
  }
}

void ApplyColourChange(AppState& state, int32_t index, Colour colour, SettingsDialogView& view) {
  const ColourEffect effect = ColourEffectOf(index);
  if (effect == ColourEffect::None) return;
  state.Settings.GraphColours[index] = colour;
  switch (effect) {
    case ColourEffect::RepaintCharts:
      view.RepaintAudiogram();
      view.RepaintTestGraph();
      break;
    case ColourEffect::AudiogramArea:
      view.SetAudiogramAreaColour(colour);
      view.SetAudiogramFrameColour(colour);
      break;
    case ColourEffect::MainWindow:
      view.SetMainWindowColour(colour);
      break;
    case ColourEffect::None:
      break;
  }
}

const std::vector<std::string>& ColourListEntries() {
  static const std::vector<std::string> entries = {
      "Audiogramm Pegelverlauf Links", "Audiogramm Pegelverlauf Rechts", "Audiogramm Achsen & Gitter",
      "Hintergrund Audiogramm",        "Hintergrund Programm",           "Audiogramm Hörschwelle Links",
      "Audiogramm Hörschwelle Rechts"};
  return entries;
}

int32_t PageHelpContext(int32_t page) {
  static constexpr int32_t contexts[SettingsPageCount] = {5, 6, 7, 9, 0};
  return page >= 0 && page < SettingsPageCount ? contexts[page] : SettingsInitialHelpContext;
}

int32_t HelpTopicOf(int32_t helpContext) { return helpContext == 0 ? 11 : helpContext; }

Colour PollLight(Joystick& joystick) {
  uint32_t buttons = 0;
  if (!joystick.ReadButtons(buttons)) return LightReleased;
  return buttons != 0 ? LightPressed : LightReleased;
}

std::vector<std::string> WaveOutListEntries(WaveOut& waveOut) {
  std::vector<std::string> entries;
  const int32_t count = waveOut.GetNumDevs();
  for (int32_t i = 0; i < count; ++i) {
    WaveOutCaps caps;
    if (waveOut.GetDevCaps(i, caps) != WaveOk) caps = {};
    // The list index is the device number: a device whose caps cannot be read keeps its place.
    // 32 characters, not bytes: a German name must not lose half of an umlaut.
    caps.Name = Utf8Prefix(caps.Name, 32);
    entries.push_back(WaveOutEntryText(caps));
  }
  return entries;
}

bool MixerDeviceGone(int64_t storedNumber, uint32_t mixerDeviceCount) {
  return storedNumber < 0 || storedNumber + 1 > static_cast<int64_t>(mixerDeviceCount);
}

const std::vector<DesktopTool>& DesktopToolsFor(SettingsTool tool) {
  static const std::vector<DesktopTool> sound = {
      {"pavucontrol", {}},
      {"pavucontrol-qt", {}},
      {"gnome-control-center", {"sound"}},
      {"kcmshell6", {"kcm_pulseaudio"}},
      {"kcmshell5", {"kcm_pulseaudio"}},
  };
  static const std::vector<DesktopTool> joystick = {
      {"jstest-gtk", {}},
      {"kcmshell6", {"kcm_gamecontroller"}},
  };
  return tool == SettingsTool::Sound ? sound : joystick;
}

std::optional<DesktopTool> FindDesktopTool(SettingsTool tool,
                                           const std::function<bool(const std::string&)>& installed) {
  for (const DesktopTool& t : DesktopToolsFor(tool))
    if (installed(t.Program)) return t;
  return std::nullopt;
}

std::string MissingToolText(SettingsTool tool) {
  if (tool == SettingsTool::Sound)
    return "Es ist kein Programm für die Audio-Einstellungen installiert. Bitte installieren Sie "
           "pavucontrol (Paket \"pavucontrol\").";
  return "Es ist kein Programm für die Joystick-Einstellungen installiert. Bitte installieren Sie "
         "jstest-gtk (Paket \"jstest-gtk\").";
}

std::optional<Failure> StartDesktopTool(SettingsTool tool,
                                        const std::function<bool(const std::string&)>& installed,
                                        const std::function<bool(const DesktopTool&)>& start) {
  const std::optional<DesktopTool> found = FindDesktopTool(tool, installed);
  if (!found) return Failure{MissingToolText(tool), MessageIcon::Information};
  if (!start(*found))
    return Failure{"\"" + found->Program + "\" konnte nicht gestartet werden.", MessageIcon::Error};
  return std::nullopt;
}

std::string FolderNotOpenedText(const std::string& path) {
  return "Das Verzeichnis \"" + path + "\" kann nicht geöffnet werden.";
}

}  // namespace sonavel
