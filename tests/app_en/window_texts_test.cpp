// Every window of the program with the English interface, walked widget by widget: no text a
// user can see is still German (german_text.h tells), and none is cut.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTextBrowser>
#include <set>
#include <string>
#include <vector>

#include "app/about_window.h"
#include "app/bio_cal_wizard.h"
#include "app/calibration_info_dialog.h"
#include "app/calibration_windows.h"
#include "app/compatibility_test_window.h"
#include "app/hearing_test_window.h"
#include "app/help_window.h"
#include "app/main_window.h"
#include "app/results_window.h"
#include "app/settings_dialog.h"
#include "app/splash.h"
#include "app/translation.h"
#include "app_test_support.h"
#include "files/audiogram_file.h"
#include "german_text.h"
#include "test_run_rig.h"

// The texts found, each on a line of its own; none is expected.
#define EXPECT_NONE(found)                 \
  do {                                     \
    const std::string texts_ = (found);    \
    EXPECT_TRUE(texts_.empty()) << texts_; \
  } while (false)

namespace sonavel::apptest {
namespace {

struct Shown {
  QString where;
  QString text;
};

void Add(std::vector<Shown>& out, const QObject* o, const char* what, const QString& text) {
  QString plain = text;
  plain.remove(QLatin1Char('&'));
  if (plain.trimmed().isEmpty()) return;
  out.push_back({o->objectName() + QStringLiteral(" (") + QString::fromUtf8(o->metaObject()->className()) +
                     QStringLiteral(") ") + QString::fromUtf8(what),
                 plain});
}

void AddMenu(std::vector<Shown>& out, const QMenu* menu) {
  Add(out, menu, "title", menu->title());
  for (const QAction* a : menu->actions()) {
    Add(out, a, "action", a->text());
    Add(out, a, "action tip", a->toolTip() == a->text() ? QString() : a->toolTip());
    if (a->menu()) AddMenu(out, a->menu());
  }
}

// The texts of a window and of every widget in it, shown or not yet shown. Line edits hold what a
// user typed or a file gave (data); only their placeholders are the program's.
std::vector<Shown> TextsOf(const QWidget& window) {
  std::vector<Shown> out;
  QList<const QWidget*> widgets{&window};
  for (const QWidget* w : window.findChildren<const QWidget*>()) widgets.push_back(w);
  for (const QWidget* w : widgets) {
    if (w->isWindow()) Add(out, w, "title", w->windowTitle());
    Add(out, w, "tooltip", w->toolTip());
    Add(out, w, "status tip", w->statusTip());
    Add(out, w, "what's this", w->whatsThis());
    if (auto* l = qobject_cast<const QLabel*>(w)) Add(out, l, "text", l->text());
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) Add(out, b, "text", b->text());
    if (auto* g = qobject_cast<const QGroupBox*>(w)) Add(out, g, "title", g->title());
    if (auto* e = qobject_cast<const QLineEdit*>(w)) Add(out, e, "placeholder", e->placeholderText());
    if (auto* t = qobject_cast<const QTabWidget*>(w))
      for (int i = 0; i < t->count(); ++i) Add(out, t, "tab", t->tabText(i));
    if (auto* c = qobject_cast<const QComboBox*>(w))
      for (int i = 0; i < c->count(); ++i) Add(out, c, "item", c->itemText(i));
    if (auto* list = qobject_cast<const QListWidget*>(w))
      for (int i = 0; i < list->count(); ++i) Add(out, list, "item", list->item(i)->text());
    if (auto* browser = qobject_cast<const QTextBrowser*>(w))
      for (const QString& line : browser->toPlainText().split(QLatin1Char('\n')))
        Add(out, browser, "page", line);
    if (auto* bar = qobject_cast<const QMenuBar*>(w))
      for (const QAction* a : bar->actions())
        if (a->menu()) AddMenu(out, a->menu());
    if (auto* menu = qobject_cast<const QMenu*>(w)) AddMenu(out, menu);
  }
  return out;
}

// Each German text once, with where it was seen, for one failure message per window. `data` are
// parts that come from a file, a device or the settings key and keep their German wherever they
// stand.
std::string GermanTexts(const QWidget& window, const std::set<QString>& data = {}) {
  std::string found;
  std::set<QString> seen;
  for (const Shown& s : TextsOf(window)) {
    if (!seen.insert(s.text).second) continue;
    QString program = s.text;
    for (const QString& part : data) program.remove(part);
    const std::string why = GermanIn(program);
    if (!why.empty())
      found += "\n  " + s.where.toStdString() + ": \"" + s.text.toStdString() + "\" (" + why + ")";
  }
  return found;
}

// The single-line labels and the buttons of a window whose English text is wider than their place.
std::string CutTexts(const QWidget& window) {
  std::string found;
  for (const QWidget* w : window.findChildren<const QWidget*>()) {
    if (!w->isVisibleTo(&window)) continue;
    int need = 0, room = 0;
    QString text;
    if (auto* l = qobject_cast<const QLabel*>(w);
        l && !l->wordWrap() && !l->text().isEmpty() && l->pixmap().isNull()) {
      text = l->text();
      if (Qt::mightBeRichText(text)) continue;
      for (const QString& line : text.split(QLatin1Char('\n')))
        need = std::max(need, l->fontMetrics().horizontalAdvance(QString(line).remove(QLatin1Char('&'))));
      room = l->contentsRect().width();
    } else if (auto* b = qobject_cast<const QAbstractButton*>(w); b && !b->text().isEmpty()) {
      text = b->text();
      need = b->sizeHint().width() - (b->icon().isNull() ? 0 : b->iconSize().width());
      room = b->width();
    } else {
      continue;
    }
    if (need > room)
      found += "\n  " + w->objectName().toStdString() + ": \"" + text.toStdString() + "\" needs " +
               std::to_string(need) + " px, has " + std::to_string(room);
  }
  return found;
}

std::string GermanMessages(const SimHost& host) {
  std::string found;
  for (const auto& m : host.Messages) {
    for (const std::string& text : {m.text, m.caption}) {
      const QString shown = TrText(text);
      const std::string why = GermanIn(shown);
      if (!why.empty()) found += "\n  \"" + shown.toStdString() + "\" (" + why + ")";
    }
  }
  return found;
}

TEST(EnglishInterface, TheCatalogueIsLoadedAndComplete) {
  ASSERT_EQ(CurrentInterfaceLanguage(), InterfaceLanguage::English);
  ASSERT_FALSE(Catalogue().empty());
  std::string missing;
  for (const auto& [source, english] : Catalogue())
    if (english.isEmpty()) missing += "\n  " + source.toStdString();
  EXPECT_TRUE(missing.empty()) << "texts without English:" << missing;
  EXPECT_EQ(Tr("Ergebnisse und Statistik"), QStringLiteral("Results and Statistics"));
}

TEST(EnglishInterface, TheMainWindowItsMenusAndTheResultsWindow) {
  TestRunRig r;
  TfrmMain& w = r.Window();
  w.FormCreate({Fixture("aud/full.aud")});
  w.UpdateMenus();
  // The fixture's person and the simulated card are data.
  const std::set<QString> data = {QString::fromStdString(r.State().Personal.FirstName),
                                  QString::fromStdString(r.State().Personal.LastName)};
  EXPECT_NONE(GermanTexts(w, data));
  EXPECT_NONE(CutTexts(w));
  w.ViewResults1Click();
  EXPECT_NONE(GermanTexts(w.ResultsWindow()));
  EXPECT_NONE(CutTexts(w.ResultsWindow()));
  w.ResultsWindow().close();
  w.About1Click();
  EXPECT_NONE(GermanTexts(w.AboutWindow()));
  w.AboutWindow().close();
  EXPECT_NONE(GermanMessages(r.rig.host));
}

// The titles and file types of the file dialogs that the main window's commands open.
TEST(EnglishInterface, TheFileDialogs) {
  TestRunRig r;
  TfrmMain& w = r.Window();
  w.FormCreate({Fixture("aud/full.aud")});
  std::string found;
  int asked = 0;
  r.rig.desktop.File = [&](const FileDialogRequest& request) -> std::optional<FileChoice> {
    ++asked;
    for (const QString& text : QStringList{request.Title} + request.Filters) {
      const std::string why = GermanIn(text);
      if (!why.empty()) found += "\n  \"" + text.toStdString() + "\" (" + why + ")";
    }
    return std::nullopt;
  };
  w.UpdateMenus();
  for (QAction* command : {w.Open1, w.Save1, w.LoadCalibration1, w.CompareWith1, w.SaveReport1}) {
    SCOPED_TRACE(command->objectName().toStdString());
    ASSERT_TRUE(command->isEnabled());
    command->trigger();
  }
  EXPECT_EQ(asked, 5);
  EXPECT_NONE(found);
}

// The report saved from the menu reads in English too, with a comparison and the calibration in
// use; the person's data stay as they are.
TEST(EnglishInterface, TheReportFromTheMenu) {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "poppler-utils missing";
  TestRunRig r;
  TfrmMain& w = r.Window();
  w.FormCreate({Fixture("aud/full.aud")});
  const std::string earlierFile = r.WriteEarlierAudiogram("earlier.aud");
  const std::string pdf = r.rig.Dir("report.pdf");
  std::string chosen = earlierFile;
  r.rig.desktop.File = [&](const FileDialogRequest&) -> std::optional<FileChoice> {
    return FileChoice{QString::fromStdString(chosen), 1};
  };
  w.UpdateMenus();
  w.CompareWith1->trigger();
  ASSERT_TRUE(r.State().Comparison.has_value());
  chosen = pdf;
  w.SaveReport1->trigger();
  QProcess text;
  text.start(QStringLiteral("pdftotext"), {QString::fromStdString(pdf), QStringLiteral("-")});
  ASSERT_TRUE(text.waitForFinished(20000));
  const QString page = QString::fromUtf8(text.readAllStandardOutput());
  ASSERT_TRUE(page.contains(QStringLiteral("Date of birth"))) << page.toStdString();
  const PersonalData& person = r.State().Personal;
  std::string found;
  for (QString line : page.split(QLatin1Char('\n'))) {
    for (const std::string& data : {person.FirstName, person.LastName, person.Organisation, person.Comment})
      if (!data.empty()) line.remove(QString::fromStdString(data));
    const std::string why = GermanIn(line);
    if (!why.empty()) found += "\n  \"" + line.toStdString() + "\" (" + why + ")";
  }
  EXPECT_NONE(found);
  EXPECT_NONE(GermanMessages(r.rig.host));
}

TEST(EnglishInterface, TheMainWindowWithoutASoundCard) {
  MainWindowRig rig(false);
  rig.window->FormCreate({});
  rig.window->show();
  EXPECT_NONE(GermanTexts(*rig.window));
  EXPECT_NONE(GermanMessages(rig.host));
}

TEST(EnglishInterface, TheSettingsWindowsPages) {
  MainWindowRig rig;
  rig.window->FormCreate({});
  rig.window->show();
  rig.window->Options1->trigger();
  TfrmSettings& settings = rig.window->SettingsWindow();
  ASSERT_TRUE(settings.isVisible());
  EXPECT_NONE(GermanTexts(settings, {QStringLiteral("Sonavel Simulated Output")}));
  for (int page = 0; page < settings.SettingsPages->count(); ++page) {
    settings.SettingsPages->setCurrentIndex(page);
    SCOPED_TRACE(page);
    EXPECT_NONE(CutTexts(settings));
  }
  settings.close();
  EXPECT_NONE(GermanMessages(rig.host));
}

TEST(EnglishInterface, TheTestWindowDuringARun) {
  TestRunRig r;
  std::string during;
  r.DuringPresentation(3, 0.1, [&] {
    during = GermanTexts(r.Test()) + CutTexts(r.Test());
    RequestAbort(r.State());
  });
  r.Window().NewTest1Click();
  EXPECT_FALSE(during.empty() && r.Presentations() < 3) << "the run never reached its third tone";
  EXPECT_NONE(during);
  EXPECT_NONE(GermanMessages(r.rig.host));
}

TEST(EnglishInterface, TheCalibrationWindowsOnEveryPage) {
  MainWindowRig rig(true, FullScaleMixerFixture);
  TfrmMain& w = *rig.window;
  w.FormCreate({});
  w.GetSession().OpenMixerDevice(0);
  w.show();
  const std::set<QString> card = {QStringLiteral("Sonavel Simulated Output")};

  w.TestCompatibility1->trigger();
  TfrmCompatibilityTest& compat = w.Calibration().CompatibilityTest();
  ASSERT_TRUE(compat.isVisible());
  EXPECT_NONE(GermanTexts(compat, card));
  EXPECT_NONE(CutTexts(compat));
  compat.OnButton->click();
  EXPECT_NONE(GermanTexts(compat, card));  // with the tone on
  compat.btnClose->click();

  rig.host.QueueAnswer(ResultNo);  // no compatibility test first
  rig.host.QueueAnswer(ResultNo);  // no reference audiogram
  w.EarCalibration1->trigger();
  TfrmBioCal& wizard = w.Calibration().BioCal();
  ASSERT_TRUE(wizard.isVisible());
  for (int page = 0; page < 22 && wizard.isVisible(); ++page) {
    SCOPED_TRACE(page);
    EXPECT_NONE(GermanTexts(wizard, card));
    EXPECT_NONE(CutTexts(wizard));
    wizard.OnButton->click();
    EXPECT_NONE(GermanTexts(wizard, card));  // with the tone on
    wizard.Next->click();
  }
  TfrmCalibrationInfo& info = w.Calibration().CalibrationInfo();
  ASSERT_TRUE(info.isVisible());
  EXPECT_NONE(GermanTexts(info, card));
  EXPECT_NONE(CutTexts(info));
  info.close();
  EXPECT_NONE(GermanMessages(rig.host));
}

TEST(EnglishInterface, TheHelpPagesAndTheSplash) {
  MainWindowRig rig;
  rig.window->FormCreate({});
  THelpWindow& help = rig.window->HelpWindow();
  for (int32_t topic : {1, 5, 6, 7, 9, 10, 11, 14, 21, 23, 24, 26}) {
    SCOPED_TRACE(topic);
    help.ShowContext(topic);
    // The settings key names a suppressed question by its German text.
    EXPECT_NONE(GermanTexts(help, {QStringLiteral("Das Audiometer muß zunächst kalibriert werden.")}));
  }
  TSplash splash;
  EXPECT_NONE(GermanTexts(splash));
}

TEST(EnglishInterface, TheLanguageFollowsTheDesktopsFirstInterfaceLanguage) {
  struct Case {
    QStringList ui;
    InterfaceLanguage expected;
  } cases[] = {
      {{"de-DE", "en-GB"}, InterfaceLanguage::German},
      {{"de-CH"}, InterfaceLanguage::German},
      {{"de"}, InterfaceLanguage::German},
      {{"en-GB", "de-DE"}, InterfaceLanguage::English},
      {{"fr-FR"}, InterfaceLanguage::English},
      {{"C"}, InterfaceLanguage::English},
      {{}, InterfaceLanguage::English},
  };
  for (const Case& c : cases) EXPECT_EQ(LanguageOfUi(c.ui), c.expected) << c.ui.join(',').toStdString();
}

}  // namespace
}  // namespace sonavel::apptest
