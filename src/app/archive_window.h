// The archive window ("Datei → Archiv …"): the persons of the archive (searched by name,
// reference number and date of birth), a person's tests by date with PTA4, grade and verdict,
// the hearing-conservation shift against the person's baseline, and the commands on a test:
// open it into the main window, compare it, mark it as the baseline, export it. Its rules live
// in src/archive/ (archive_view.h, conservation.h); the window maps its controls onto them.
#pragma once

#include <QDialog>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_record.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTableWidget;

namespace sonavel {

class TfrmMain;

class TfrmArchive : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmArchive(TfrmMain& main);

  // Shows the window (the main window disabled), the search run anew.
  void ShowArchive();
  void Search();
  void PersonChanged();
  void TestChanged();
  void OpenClick();
  // One test chosen: it is compared with its baseline; two: the later with the earlier.
  void CompareClick();
  void BaselineClick();
  void SexChanged();
  // Exports the chosen test: 1 audiogram file, 2 text export, 3 report (PDF), 4 FHIR (JSON).
  void ExportTest(int32_t kind);

  QLabel *lblSearch, *lblArchive, *lblPersons, *lblTests, *lblSex, *lblConservation;
  QLineEdit* txtSearch;
  QTableWidget *lstPersons, *lstTests;
  QComboBox* cboSex;
  QCheckBox* chkAgeCorrection;
  QPushButton *btnOpen, *btnCompare, *btnBaseline, *btnExport, *btnHelp, *btnClose;
  QMenu* ExportMenu;

 signals:
  void Closed();

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  // The archive to read, or nullptr with the reason shown in the window.
  Archive* Current();
  std::optional<ArchivedTest> ChosenTest(int32_t index = 0);
  void UpdateButtons();
  void ShowConservation();

  TfrmMain& main_;
  std::vector<PersonSummary> persons_;
  std::vector<TestSummary> tests_;
  std::optional<Uuid> baseline_;
  bool filling_ = false;
};

// "Vergleichen mit …" when the archive knows the person: the person's tests, the earlier ones
// first, or another file.
class TCompareChooser : public QDialog {
  Q_OBJECT
 public:
  TCompareChooser(const std::vector<TestSummary>& candidates, const RegionalFormat& regional, QWidget* parent);
  enum class Choice { Cancel, Test, File };
  Choice Chosen() const { return chosen_; }
  // The test chosen (Choice::Test).
  std::optional<Uuid> ChosenTest() const;

  QLabel* lblTests;
  QListWidget* lstTests;
  QPushButton *btnCompare, *btnFile, *btnCancel;

 private:
  std::vector<TestSummary> candidates_;
  Choice chosen_ = Choice::Cancel;
};

}  // namespace sonavel
