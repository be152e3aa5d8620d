// The core's texts, as the core builds them, through the catalogue: whole, by a pattern, and with
// parts that are core texts themselves.
#include "app/core_texts.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QRegularExpression>
#include <set>
#include <string>
#include <vector>

#include "app/translation.h"
#include "audio/output_watch.h"
#include "audio/wave_out.h"
#include "calibration/bio_cal.h"
#include "calibration/calibration_tone.h"
#include "calibration/compatibility.h"
#include "core/error.h"
#include "core/regional.h"
#include "files/audiogram_file.h"
#include "german_text.h"
#include "hearingtest/inputs.h"
#include "hearingtest/procedure.h"
#include "model/state.h"
#include "platform/drivers.h"
#include "platform/qt/report_pdf.h"
#include "platform/sim/sim_host.h"
#include "platform/sim/sim_mixer.h"
#include "platform/sim/sim_wave_out.h"
#include "results/hearing_grade.h"
#include "session/session.h"
#include "settings/registry.h"
#include "settings/settings_rules.h"
#include "settings/suppressible_message.h"

namespace sonavel {
namespace {

using apptest::GermanIn;

std::string FailureText(const std::function<void()>& work) {
  const std::optional<Failure> failure = FailureOf(work);
  return failure ? failure->Text : "(no failure)";
}

std::string LastErrorOf(SimWaveOut& out, const std::function<void(SimWaveOut&)>& act) {
  act(out);
  return out.LastError();
}

struct Case {
  std::string german;   // as the core made it
  std::string english;  // empty: only that no German is left
};

std::vector<Case> CoreTexts() {
  const OutputLevels half{{0.5, 0.5}, false, ""};
  const OutputLevels lower{{0.4, 0.4}, false, ""};
  const OutputLevels muted{{0.5, 0.5}, true, ""};
  const OutputLevels jack{{0.5, 0.5}, false, "Headphones"};
  const StreamLevels stream{{1.0, 1.0}, false, 3};
  StreamLevels moved = stream;
  moved.Output = 4;
  StreamLevels quieter = stream;
  quieter.Volume = {1.0, 0.5};
  StreamLevels unlinked = stream;
  unlinked.Output = NoOutput;
  StreamLevels silenced = stream;
  silenced.Muted = true;

  SettingsRecord notANumber;
  notANumber.BeepTimeEdit = "abc";
  SettingsRecord tooLong;
  tooLong.TestTimeEdit = "5000";
  SettingsRecord tooManyReversals;
  tooManyReversals.ReverseEdit = "99";

  HearingGrade grade;
  grade.Pta = {20.0, 42.5};
  grade.BetterEar = LeftEar;
  grade.Grade = WhoGrade::Mild;
  grade.Asymmetric = true;
  PatientFile now, earlier;
  earlier.TestDateStamp = "01-02-2016";
  earlier.TestTimeStamp = "8h15";
  for (int32_t e = 0; e < EarCount; ++e)
    for (int32_t slot = 0; slot < MeasuredSlotCount; ++slot) {
      now.Threshold[e][slot] = 30;
      earlier.Threshold[e][slot] = 10;
    }

  SimHost host;
  SimWaveOut wave(host);
  std::vector<Case> cases = {
      // The output watch, its parts nested: a port of none, the server's own default output.
      {OutputChangeText("USB Headset", half, lower),
       "The volume of the output device “USB Headset” was changed from 50 % to 40 %."},
      {OutputChangeText("USB Headset", half, muted), "The output device “USB Headset” was muted."},
      {OutputChangeText("USB Headset", muted, half), "The output device “USB Headset” was unmuted."},
      {OutputChangeText("USB Headset", half, jack),
       "The port of the output device “USB Headset” was switched from “none” to “Headphones”."},
      {StreamChangeText("USB Headset", "HDMI", stream, moved),
       "Sonavel's playback stream was moved from the output device “USB Headset” to “HDMI”."},
      {StreamChangeText("USB Headset", "USB Headset", stream, quieter), ""},
      {StreamChangeText("USB Headset", "", stream, moved),
       "Sonavel's playback stream was moved from the output device “USB Headset” to an unknown output "
       "device."},
      {StreamChangeText("USB Headset", "", stream, unlinked), ""},
      {StreamLevelsRefusedText(quieter), ""},
      {StreamLevelsRefusedText(silenced), ""},
      {ServerUnreachableText("Kein Audioserver erreichbar: Connection refused"),
       "No sound server can be reached: Connection refused\nNo sound can be played. Please check the "
       "desktop's sound output and then try again."},
      {DefaultOutputChangeText("keine", "USB Headset"),
       "The sound server's default output was changed from “none” to “USB Headset”."},
      {OutputGoneText("USB Headset"), "The output device “USB Headset” is no longer present."},
      {MutedOutputText("USB Headset"), ""},
      {BluetoothOutputText("BT Phones"), ""},
      {ServerGoneText, ""},
      {OutputUnknownText, ""},
      // A change of the chain ends a run: the watch's sentence in the procedure's message.
      {OutputGoneText("USB Headset") + "\n" + OutputChangedText + "\nTestprozedur unterbrochen!",
       "The output device “USB Headset” is no longer present.\nThis makes the measurement in progress "
       "invalid.\nTest procedure interrupted!"},
      // The drivers.
      {WaveResultText(WaveBadDeviceId), "The audio output device does not exist."},
      {WaveResultText(WaveAllocated), ""},
      {WaveResultText(WaveInvalidHandle), ""},
      {WaveResultText(WaveNoDriver), ""},
      {WaveResultText(WaveNoMemory), ""},
      {WaveResultText(WaveBadFormat), ""},
      {WaveResultText(WaveStillPlaying), ""},
      {WaveResultText(WaveError), ""},
      {LastErrorOf(wave,
                   [](SimWaveOut& w) {
                     w.Open(0);
                     w.Open(0);
                   }),
       "The simulated output device is already open."},
      {LastErrorOf(wave,
                   [](SimWaveOut& w) {
                     w.Close();
                     w.FailOpen = true;
                     w.Open(0);
                   }),
       ""},
      {std::string(ToneFailedText) + WaveResultText(WaveBadDeviceId),
       "The test tone cannot be played: The audio output device does not exist."},
      {FailureText([&] {
         MakeDrivers(host, {"jack", ""});
       }),
       "SONAVEL_AUDIO must be pulse, alsa or sim, not \"jack\""},
      {FailureText([] { ParseMixerFixture("device \"Card\"\nspeakers\n"); }),
       "Mixer fixture, line 2: unknown statement \"speakers\""},
      {FailureText([] { ParseMixerFixture("device \"Card\" version x\n"); }),
       "Mixer fixture, line 1: version MAJOR.MINOR expected: \"x\""},
      // The run's refusals name the field in the settings' words.
      {FailureText([&] { ReadTestInputs(notANumber, ','); }),
       "Invalid test parameter \"Tone duration\": \"abc\" is not a number. Please correct the settings; the "
       "test was not started."},
      {FailureText([&] { ReadTestInputs(tooLong, ','); }), ""},
      {FailureText([&] { ReadTestInputs(tooManyReversals, ','); }), ""},
      {TestWindowTitle(0, TrialSlot, 1000), "Audiogram - Practice run, left ear at 1000 Hz "},
      {TestWindowTitle(0, RepeatSlot, 1000), ""},
      {TestWindowTitle(0, 3, 500), ""},
      {TestWindowTitle(1, 3, 500), "Audiogram - Hearing test, right ear at 500 Hz "},
      {TrialStartText, ""},
      {TestStartText, ""},
      {AbortedText, "Test procedure interrupted!"},
      {CalibrateFirstText, ""},
      {InstructionsQuestionText, ""},
      // Calibration.
      {CompatibilityFirstQuestion, ""},
      {ReferenceAudiogramQuestion, ""},
      {"„7,5“" + std::string(ThresholdNotWholeText),
       "“7,5” is not a whole number. Please enter the known threshold as a whole number of dB."},
      {ThresholdTooHighText, ""},
      {CompatibilityWarningText, ""},
      {NoControlNotice, ""},
      {InactiveControlNotice, ""},
      {NoStepsNotice, ""},
      // Start-up and the settings.
      {NoSoundCardText, ""},
      {RegistryReadErrorText, ""},
      {RegistryReadFailureText(false, 1),
       "Error reading the registry! Using default values.\nThe key is missing or cannot be read. No setting "
       "has been read; all stay as they were, except the colours and the device selection, which take their "
       "default values."},
      {RegistryReadFailureText(true, 1), ""},
      {RegistryReadFailureText(true, 23),
       "Error reading the registry! Using default values.\nThe value “Mixer Device Number” is missing or of "
       "another type. The settings before it have been read; from it on they stay as they were; the colours "
       "and the device selection take their default values in any case."},
      {SuppressCheckBoxText, ""},
      {MissingToolText(SettingsTool::Sound), ""},
      {MissingToolText(SettingsTool::Joystick), ""},
      {StartDesktopTool(
           SettingsTool::Sound, [](const std::string&) { return true; },
           [](const DesktopTool&) { return false; })
           ->Text,
       "\"pavucontrol\" could not be started."},
      {FolderNotOpenedText("/media/data"), "The folder \"/media/data\" cannot be opened."},
      // Files: the PDF's error comes from the core in German.
      {FailureText([] { WriteReportPdf({}, "/nonexistent-folder/report.pdf"); }),
       "The file \"/nonexistent-folder/report.pdf\" cannot be written.\nNo such file or directory"},
      {CannotWriteFileText("a.pdf", "Die PDF-Ausgabe ist unvollständig."),
       "The file \"a.pdf\" cannot be written.\nThe PDF output is incomplete."},
  };
  for (const std::string& entry : ColourListEntries()) cases.push_back({entry, ""});
  // The results: the ear and the grade are core texts of their own inside the line.
  for (const std::string& line : GradeLines(grade, ',')) cases.push_back({line, ""});
  cases.push_back({GradeLines(grade, ',')[1], "WHO grade (better ear, left): mild"});
  const std::vector<std::string> comparison =
      ComparisonLines(Compare(now, earlier), earlier, DefaultFrequencyTable, ',');
  for (const std::string& line : comparison) cases.push_back({line, ""});
  cases.push_back(
      {comparison[3],
       "Standard threshold shift (mean of 2/3/4 kHz +10 dB or more): right yes (+20 dB), left yes (+20 dB)"});
  return cases;
}

TEST(EnglishCoreTexts, TheCoreTextsAsTheCoreBuildsThem) {
  for (const Case& c : CoreTexts()) {
    SCOPED_TRACE(c.german);
    const QString english = TrText(c.german);
    EXPECT_EQ(GermanIn(english), "") << english.toStdString();
    if (!c.english.empty()) {
      EXPECT_EQ(english.toStdString(), c.english);
    }
  }
}

// The placeholders of a source, as a set ("%1", "%2").
std::set<QString> Placeholders(const QString& text) {
  std::set<QString> out;
  static const QRegularExpression placeholder(QStringLiteral("%\\d"));
  for (auto m = placeholder.globalMatch(text); m.hasNext();) out.insert(m.next().captured());
  return out;
}

// Every pattern, filled with neutral parts, is found as itself: none before it takes its texts,
// and its English keeps every part.
TEST(EnglishCoreTexts, EachPatternMatchesItsOwnTexts) {
  for (const char* pattern : CoreTextPatterns()) {
    SCOPED_TRACE(pattern);
    const QString source = QString::fromUtf8(pattern);
    const QString english = QCoreApplication::translate("Sonavel", pattern);
    EXPECT_EQ(GermanIn(english), "") << english.toStdString();
    EXPECT_EQ(Placeholders(english), Placeholders(source)) << english.toStdString();
    QString filled = source, expected = english;
    for (const QString& p : Placeholders(source)) {
      filled.replace(p, QStringLiteral("<part") + p.mid(1) + QStringLiteral(">"));
      expected.replace(p, QStringLiteral("<part") + p.mid(1) + QStringLiteral(">"));
    }
    EXPECT_EQ(TrText(filled.toStdString()), expected);
  }
  for (const char* text : CoreWholeTexts()) {
    const QString english = TrText(text);
    EXPECT_EQ(GermanIn(english), "") << text << " -> " << english.toStdString();
  }
}

TEST(EnglishCoreTexts, TextsTheCatalogueDoesNotKnowStayAsTheyAre) {
  const std::string unknown = "Ein Satz, den der Katalog nicht kennt: 42 dB";
  EXPECT_EQ(TrText(unknown).toStdString(), unknown);
  // The files' own errors are English already.
  AppState state;
  const std::string missing =
      FailureText([&] { ReadFile("/nonexistent-folder/a.aud", state, RegionalDeDe(), 2026); });
  EXPECT_EQ(TrText(missing).toStdString(), missing);
  // A part the catalogue does not know stays inside the English.
  EXPECT_EQ(TrText("Hörkategorie: unbekannt").toStdString(), "Hearing category: unbekannt");
}

}  // namespace
}  // namespace sonavel
