// How the language is chosen, the program's real message boxes in English, and the data the
// program writes, which stays German byte for byte whatever the language.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <algorithm>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/qt_host.h"
#include "app/settings_dialog.h"
#include "app/translation.h"
#include "german_text.h"
#include "hearingtest/procedure.h"
#include "settings/suppressible_message.h"
#include "test_run_rig.h"

namespace sonavel::apptest {
namespace {

TEST(InterfaceLanguage, SonavelLanguageForcesOneWhateverTheDesktopSays) {
  struct Case {
    QByteArray forced;
    QStringList ui;
    InterfaceLanguage expected;
  } cases[] = {
      {"de", {"en-GB"}, InterfaceLanguage::German},
      {"de", {}, InterfaceLanguage::German},
      {"en", {"de-DE", "en-GB"}, InterfaceLanguage::English},
      {"en", {"de-AT"}, InterfaceLanguage::English},
      // Not set, or a value the program does not know: the desktop's first language decides.
      {"", {"de-DE"}, InterfaceLanguage::German},
      {"", {"en-US", "de-DE"}, InterfaceLanguage::English},
      {"fr", {"de-DE"}, InterfaceLanguage::German},
      {"DE", {"en-GB"}, InterfaceLanguage::English},
      {"de-DE", {"en-GB"}, InterfaceLanguage::English},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LanguageOf(c.forced, c.ui), c.expected)
        << c.forced.toStdString() << " / " << c.ui.join(',').toStdString();

  // The variable itself, as the program reads it at its start.
  const QByteArray before = qgetenv("SONAVEL_LANGUAGE");
  const bool wasSet = qEnvironmentVariableIsSet("SONAVEL_LANGUAGE");
  for (const auto& [value, expected] :
       {std::pair{"de", InterfaceLanguage::German}, std::pair{"en", InterfaceLanguage::English}}) {
    qputenv("SONAVEL_LANGUAGE", value);
    EXPECT_EQ(ChosenInterfaceLanguage(), expected) << value;
  }
  if (wasSet)
    qputenv("SONAVEL_LANGUAGE", before);
  else
    qunsetenv("SONAVEL_LANGUAGE");
}

// Every text a real box of the program's host shows: its caption, its text, its buttons (the
// "Hilfe" button included) and the check box of the message the user can silence.
struct BoxTexts {
  std::vector<QString> texts;
  std::vector<QString> buttons;
};

BoxTexts TextsOfBox(QMessageBox& box) {
  BoxTexts out;
  out.texts.push_back(box.windowTitle());
  for (const QLabel* label : box.findChildren<const QLabel*>())
    if (!label->text().isEmpty()) out.texts.push_back(label->text());
  for (const QAbstractButton* button : box.findChildren<const QAbstractButton*>()) {
    QString text = button->text();
    text.remove(QLatin1Char('&'));
    out.buttons.push_back(text);
    out.texts.push_back(text);
  }
  return out;
}

TEST(EnglishMessageBoxes, TheHostsRealBoxesShowNoGermanText) {
  QtHost host;
  std::vector<BoxTexts> shown;
  host.AnswerHook = [&](QMessageBox& box, QCheckBox*) {
    shown.push_back(TextsOfBox(box));
    return ResultOk;
  };
  struct Case {
    const char* text;
    const char* caption;
    MessageIcon icon;
    uint32_t buttons;
    int32_t help;
    std::vector<QString> expectedButtons;
  } cases[] = {
      {AbortedText, "", MessageIcon::None, ButtonOk, 0, {"OK"}},
      {CalibrateFirstText, "Information", MessageIcon::Information, ButtonYes | ButtonNo, 0, {"Yes", "No"}},
      {TestStartText, "", MessageIcon::Warning, ButtonOk | ButtonCancel, 0, {"OK", "Cancel"}},
      {RegistryReadErrorText, "", MessageIcon::Error, ButtonOk, 0, {"OK"}},
      {InstructionsQuestionText,
       "",
       MessageIcon::Confirmation,
       ButtonYes | ButtonNo | ButtonCancel,
       0,
       {"Yes", "No", "Cancel"}},
      // A box with a help topic has a help button beside its own.
      {CalibrateFirstText, "", MessageIcon::Information, ButtonYes | ButtonNo, 11, {"Yes", "No", "Help"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    shown.clear();
    host.MessageBox(c.text, c.caption, c.icon, c.buttons, c.help);
    ASSERT_EQ(shown.size(), 1u);
    std::vector<QString> buttons = shown[0].buttons, expected = c.expectedButtons;
    std::sort(buttons.begin(), buttons.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(buttons, expected);
    for (const QString& text : shown[0].texts) EXPECT_EQ(GermanIn(text), "") << text.toStdString();
  }

  // The message the user can silence: its check box too.
  shown.clear();
  bool checked = false;
  QString checkBoxText;
  host.AnswerHook = [&](QMessageBox& box, QCheckBox* check) {
    shown.push_back(TextsOfBox(box));
    if (check) checkBoxText = check->text();
    return ResultNo;
  };
  EXPECT_EQ(host.CheckBoxMessageBox(InstructionsQuestionText, "Information", MessageIcon::Information,
                                    ButtonYes | ButtonNo, SuppressCheckBoxText, checked),
            ResultNo);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_FALSE(checkBoxText.isEmpty());
  EXPECT_EQ(GermanIn(checkBoxText), "") << checkBoxText.toStdString();
  for (const QString& text : shown[0].texts) EXPECT_EQ(GermanIn(text), "") << text.toStdString();
}

// What the program writes: the audiogram file and the text export of an opened audiogram, and the
// settings key after a message was silenced and the settings window closed with OK. Paths inside
// are the rig's temporary folder, given as "<dir>".
struct Written {
  std::string aud, txt, key;
};

std::string WithoutFolder(std::string bytes, const std::string& folder) {
  for (size_t at = bytes.find(folder); at != std::string::npos; at = bytes.find(folder, at))
    bytes.replace(at, folder.size(), "<dir>");
  return bytes;
}

Written WhatTheProgramWrites() {
  TestRunRig r;
  TfrmMain& w = r.Window();
  // The key as the program's first start makes it, the settings stored with OK, the
  // instructions question silenced for good, then the test stopped at its first tone.
  InstallSettingsKeyIfMissing(r.rig.keys, r.rig.Dir("config/Brantel/Sonavel.reg"), r.rig.host);
  w.Options1->trigger();
  w.SettingsWindow().OK->click();
  r.rig.host.QueueAnswer(ResultNo, true);
  r.DuringPresentation(1, 0.1, [&] { RequestAbort(r.State()); });
  w.NewTest1Click();

  EXPECT_TRUE(w.GetSession().OpenAudiogram(Fixture("aud/full.aud")));
  for (const auto& [name, type] : {std::pair{"a.aud", 1}, std::pair{"a.txt", 2}}) {
    const std::string path = r.rig.Dir(name);
    r.rig.desktop.File = [path, type = type](const FileDialogRequest&) -> std::optional<FileChoice> {
      return FileChoice{QString::fromStdString(path), type};
    };
    w.Save1Click();
  }

  const std::string folder = r.rig.Dir("");
  return {ReadBytes(r.rig.Dir("a.aud")), WithoutFolder(ReadBytes(r.rig.Dir("a.txt")), folder),
          WithoutFolder(ReadBytes(r.rig.Dir("config/Brantel/Sonavel.reg")), folder)};
}

TEST(EnglishInterface, FilesTheKeyAndTheExportAreByteForByteAsUnderGerman) {
  QCoreApplication& app = *QCoreApplication::instance();
  // The other tests of this program run in English, whatever happens here.
  struct BackToEnglish {
    QCoreApplication& app;
    ~BackToEnglish() { InstallInterfaceLanguage(app, InterfaceLanguage::English); }
  } backToEnglish{app};
  ASSERT_TRUE(InstallInterfaceLanguage(app, InterfaceLanguage::German));
  ASSERT_EQ(Tr("Hörtest"), QStringLiteral("Hörtest"));
  const Written german = WhatTheProgramWrites();
  ASSERT_TRUE(InstallInterfaceLanguage(app, InterfaceLanguage::English));
  ASSERT_EQ(Tr("Hörtest"), QStringLiteral("Hearing Test"));
  const Written english = WhatTheProgramWrites();

  ASSERT_FALSE(german.aud.empty());
  EXPECT_EQ(english.aud, german.aud);
  EXPECT_EQ(std::count(german.txt.begin(), german.txt.end(), '\n'), 560);
  EXPECT_NE(german.txt.find("31.12.1970\r\n\r\n07-03-2018\r\n14h30\r\n"), std::string::npos);
  // The key names a silenced message by its German text, whatever language showed it.
  EXPECT_EQ(english.txt, german.txt);
  EXPECT_NE(german.key.find("Das Audiometer mu"), std::string::npos) << german.key;
  EXPECT_EQ(english.key, german.key);
}

}  // namespace
}  // namespace sonavel::apptest
