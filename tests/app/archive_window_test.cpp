#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include "app/app_test_support.h"
#include "app/archive_window.h"
#include "archive/archive_fixture.h"
#include "archive/archive_keeper.h"
#include "files/audiogram_file.h"

namespace sonavel {
namespace {

using apptest::MainWindowRig;

// A main window whose archive (a file in the rig's folder) holds two tests of Jörg Müller, the
// earlier one 20 dB better at 2 to 4 kHz, and one of another person.
struct ArchiveRig : MainWindowRig {
  ArchiveRig() {
    window->ChooseArchive(ParseArchiveLocation("sqlite:" + Dir("archive.sqlite")));
    earlier = test::SampleTest(0);
    later = test::SampleTest(30);
    later.TestedAt->Day.Year = 2027;
    later.Audiogram.TestDateStamp = "27-11-2027";
    for (int32_t slot : {6, 7, 8}) later.Audiogram.Threshold[LeftEar][slot] = earlier.Audiogram.Threshold[LeftEar][slot] + 20;
    Archive& a = window->GetSession().Archive()->Primary();
    a.Store(earlier);
    a.Store(later);
    a.Store(test::SampleTest(3, "Schmidt"));
  }
  TfrmArchive& Shown() {
    window->Archive1Click();
    return window->ArchiveWindow();
  }
  void ChooseTests(TfrmArchive& w, std::initializer_list<int> rows) {
    w.lstTests->clearSelection();
    for (int r : rows) w.lstTests->selectionModel()->select(w.lstTests->model()->index(r, 0),
                                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  ArchivedTest earlier, later;
};

TEST(ArchiveWindow, SearchOpenAndCompare) {
  ArchiveRig rig;
  TfrmArchive& w = rig.Shown();
  ASSERT_TRUE(w.isVisible());
  EXPECT_FALSE(rig.window->isEnabled());
  EXPECT_EQ(w.lstPersons->rowCount(), 2);
  w.txtSearch->setText("müller 14.03.1958");
  ASSERT_EQ(w.lstPersons->rowCount(), 1);
  EXPECT_EQ(w.lstPersons->item(0, 0)->text(), "Müller");
  ASSERT_EQ(w.lstTests->rowCount(), 2);
  // The latest at the top; the earliest is the baseline.
  EXPECT_EQ(w.lstTests->item(0, 0)->text(), "27.11.2027");
  EXPECT_EQ(w.lstTests->item(1, 6)->text(), "Basis");
  EXPECT_EQ(w.lstTests->item(0, 5)->text(), "fraglich");
  // The later test against the baseline: 20 dB at 2, 3 and 4 kHz on the left.
  EXPECT_NE(w.lblConservation->text().indexOf("Links: mittlere Verschiebung bei 2, 3 und 4 kHz +20 dB – "
                                              "Standardschwellenverschiebung (OSHA)"),
            -1)
      << w.lblConservation->text().toStdString();

  rig.ChooseTests(w, {1});
  w.OpenClick();
  EXPECT_FALSE(w.isVisible());
  EXPECT_TRUE(rig.window->isEnabled());
  const AppState& s = rig.window->State();
  EXPECT_EQ(s.CurrentAudiogram, rig.earlier.Audiogram);
  EXPECT_EQ(s.Personal, rig.earlier.Personal);
  EXPECT_EQ(s.MeasuredWith, MeasuredCalibration::Kept);
  EXPECT_EQ(s.ArchiveTestId, rig.earlier.Id.Text());
  EXPECT_EQ(rig.window->txtLastName->text(), "Müller");
  EXPECT_FALSE(s.Comparison);

  TfrmArchive& again = rig.Shown();
  again.txtSearch->setText("Müller");
  rig.ChooseTests(again, {0, 1});
  again.CompareClick();
  ASSERT_TRUE(s.Comparison);
  EXPECT_EQ(s.CurrentAudiogram, rig.later.Audiogram);
  EXPECT_EQ(s.Comparison->Audiogram, rig.earlier.Audiogram);
}

TEST(ArchiveWindow, BaselineSexAndExport) {
  ArchiveRig rig;
  TfrmArchive& w = rig.Shown();
  w.txtSearch->setText("Müller");
  rig.ChooseTests(w, {0});
  w.BaselineClick();
  // The later test is marked: it is its own baseline now.
  EXPECT_EQ(w.lstTests->item(0, 6)->text(), "Basis");
  EXPECT_EQ(w.lstTests->item(1, 6)->text(), "");
  rig.ChooseTests(w, {0});
  EXPECT_NE(w.lblConservation->text().indexOf("Dieser Test ist die Basis"), -1);
  w.cboSex->setCurrentIndex(2);
  EXPECT_EQ(rig.window->GetSession().Archive()->Primary().SexOf(rig.later.PersonId), PersonSex::Female);

  const std::string out = rig.Dir("export.aud");
  rig.desktop.File = [&](const FileDialogRequest&) { return std::optional<FileChoice>({QString::fromStdString(out), 1}); };
  w.ExportTest(1);
  EXPECT_EQ(test::ReadBytes(out), AudiogramFileBytes(rig.later.Audiogram, rig.later.Personal, RegionalDeDe()));
}

// Vergleichen mit …: the person's earlier tests come first, without a file dialog.
TEST(ArchiveWindow, CompareWithOffersTheEarlierTests) {
  ArchiveRig rig;
  rig.window->OpenArchivedTest(rig.later, std::nullopt);
  bool offered = false;
  QTimer::singleShot(0, [&] {
    auto* chooser = qobject_cast<TCompareChooser*>(QApplication::activeModalWidget());
    ASSERT_TRUE(chooser);
    offered = chooser->lstTests->count() == 1 && chooser->lstTests->item(0)->text().startsWith("27.11.2026");
    chooser->btnCompare->click();
  });
  rig.window->CompareWith1Click();
  EXPECT_TRUE(offered);
  EXPECT_TRUE(rig.desktop.FileRequests.empty());
  ASSERT_TRUE(rig.window->State().Comparison);
  EXPECT_EQ(rig.window->State().Comparison->Audiogram, rig.earlier.Audiogram);
}

}  // namespace
}  // namespace sonavel

namespace sonavel {
namespace {

// A damaged local archive at the start: one message, the program goes on, the file keeps its
// bytes; no file at all: nothing is said and nothing is made before the first test.
TEST(ArchiveAtStart, DamagedFileIsSaidAndNoFileIsNotMade) {
  MainWindowRig rig;
  const std::string none = rig.Dir("data/sonavel/archive.sqlite");
  rig.window->ChooseArchive(ParseArchiveLocation("sqlite:" + none));
  rig.window->GetSession().OpenArchiveAtStart();
  EXPECT_TRUE(rig.host.Messages.empty());
  EXPECT_FALSE(std::filesystem::exists(none));

  const std::string damaged = rig.Dir("damaged.sqlite");
  const std::string bytes = std::string("no database at all, ") + std::string(5000, 'x');
  apptest::WriteBytes(damaged, bytes);
  rig.window->ChooseArchive(ParseArchiveLocation("sqlite:" + damaged));
  rig.window->GetSession().OpenArchiveAtStart();
  ASSERT_EQ(rig.host.Messages.size(), 1u);
  EXPECT_NE(rig.host.Messages[0].text.find("ist beschädigt oder keine Archivdatei"), std::string::npos);
  EXPECT_NE(rig.host.Messages[0].text.find("Tests werden gemessen, aber nicht archiviert."), std::string::npos);
  EXPECT_EQ(test::ReadBytes(damaged), bytes);
  // The window says why it shows nothing.
  TfrmArchive& w = rig.window->ArchiveWindow();
  w.ShowArchive();
  EXPECT_EQ(w.lstPersons->rowCount(), 0);
  EXPECT_NE(w.lblArchive->text().indexOf("beschädigt"), -1);
  w.close();
}

}  // namespace
}  // namespace sonavel
