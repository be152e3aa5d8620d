#include "app/archive_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/desktop_font.h"
#include "app/main_window.h"
#include "app/report_texts.h"
#include "app/translation.h"
#include "app/widget_helpers.h"
#include "app/window_keys.h"
#include "archive/archive_view.h"
#include "archive/conservation.h"
#include "archive/fhir.h"
#include "core/error.h"
#include "files/atomic_file.h"
#include "files/file_naming.h"
#include "files/text_export.h"
#include "platform/qt/report_pdf.h"
#include "results/report.h"

namespace sonavel {

namespace {

template <typename W>
W* Named(W* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

QTableWidget* Table(QWidget* parent, const char* name, const QStringList& headers) {
  auto* t = Named(new QTableWidget(0, static_cast<int>(headers.size()), parent), name);
  t->setHorizontalHeaderLabels(headers);
  t->setSelectionBehavior(QAbstractItemView::SelectRows);
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->verticalHeader()->hide();
  t->horizontalHeader()->setStretchLastSection(true);
  t->horizontalHeader()->setMinimumSectionSize(40);
  t->setAlternatingRowColors(true);
  t->setWordWrap(false);
  return t;
}

void FillRow(QTableWidget* t, int row, const std::vector<std::string>& texts) {
  for (size_t c = 0; c < texts.size(); ++c)
    t->setItem(row, static_cast<int>(c), new QTableWidgetItem(TrText(texts[c])));
}

// The help topic of the archive window.
constexpr int32_t ArchiveHelpContext = 28;

}  // namespace

TfrmArchive::TfrmArchive(TfrmMain& main)
    : QWidget(nullptr, Qt::Window), main_(main) {
  setObjectName(QStringLiteral("frmArchive"));
  setFont(DesktopFont(14));
  setWindowTitle(Tr("Archiv"));
  resize(1260, 660);

  lblSearch = Named(new QLabel(Tr("Suche (Name, Referenznummer, Geburtsdatum):"), this), "lblSearch");
  txtSearch = Named(new QLineEdit(this), "txtSearch");
  txtSearch->setClearButtonEnabled(true);
  lblSearch->setBuddy(txtSearch);
  lblArchive = Named(new QLabel(this), "lblArchive");
  lblArchive->setWordWrap(true);
  lblArchive->setTextInteractionFlags(Qt::TextSelectableByMouse);

  lblPersons = Named(new QLabel(Tr("Personen"), this), "lblPersons");
  lstPersons = Table(this, "lstPersons",
                     {Tr("Nachname"), Tr("Vorname"), Tr("Geboren"), Tr("Referenznummer"), Tr("Tests")});
  lstPersons->setSelectionMode(QAbstractItemView::SingleSelection);
  lblTests = Named(new QLabel(Tr("Tests der Person"), this), "lblTests");
  lstTests = Table(this, "lstTests",
                   {Tr("Datum"), Tr("Uhrzeit"), Tr("PTA4 links"), Tr("PTA4 rechts"), Tr("WHO-Grad"),
                    Tr("Zuverlässigkeit"), Tr("Basis"), Tr("Herkunft")});
  lstTests->setSelectionMode(QAbstractItemView::ExtendedSelection);

  lblSex = Named(new QLabel(Tr("Geschlecht:"), this), "lblSex");
  cboSex = Named(new QComboBox(this), "cboSex");
  cboSex->addItems({Tr("nicht angegeben"), Tr("männlich"), Tr("weiblich")});
  lblSex->setBuddy(cboSex);
  chkAgeCorrection = Named(new QCheckBox(Tr("Alterskorrektur nach OSHA Anhang F"), this), "chkAgeCorrection");
  lblConservation = Named(new QLabel(this), "lblConservation");
  lblConservation->setWordWrap(true);
  lblConservation->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblConservation->setMinimumHeight(92);
  lblConservation->setTextInteractionFlags(Qt::TextSelectableByMouse);

  btnOpen = Named(new QPushButton(Tr("Öffnen"), this), "btnOpen");
  btnCompare = Named(new QPushButton(Tr("Vergleichen"), this), "btnCompare");
  btnBaseline = Named(new QPushButton(Tr("Als Basis markieren"), this), "btnBaseline");
  btnExport = Named(new QPushButton(Tr("Exportieren …"), this), "btnExport");
  btnHelp = Named(new QPushButton(Tr("Hilfe"), this), "btnHelp");
  btnClose = Named(new QPushButton(Tr("Schließen"), this), "btnClose");
  ExportMenu = Named(new QMenu(this), "ExportMenu");
  ExportMenu->addAction(Tr("Audiogrammdatei (.aud) …"), this, [this] { ExportTest(1); });
  ExportMenu->addAction(Tr("Textexport (.txt) …"), this, [this] { ExportTest(2); });
  ExportMenu->addAction(Tr("Bericht (PDF) …"), this, [this] { ExportTest(3); });
  ExportMenu->addAction(Tr("FHIR (JSON) …"), this, [this] { ExportTest(4); });
  btnExport->setMenu(ExportMenu);

  auto* search = new QHBoxLayout;
  search->addWidget(lblSearch);
  search->addWidget(txtSearch, 1);
  auto* left = new QVBoxLayout;
  left->addWidget(lblPersons);
  left->addWidget(lstPersons, 1);
  auto* sex = new QHBoxLayout;
  sex->addWidget(lblSex);
  sex->addWidget(cboSex);
  sex->addSpacing(16);
  sex->addWidget(chkAgeCorrection);
  sex->addStretch();
  auto* right = new QVBoxLayout;
  right->addWidget(lblTests);
  right->addWidget(lstTests, 1);
  right->addLayout(sex);
  right->addWidget(lblConservation);
  auto* lists = new QHBoxLayout;
  lists->addLayout(left, 5);
  lists->addLayout(right, 9);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {btnOpen, btnCompare, btnBaseline, btnExport}) buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(btnHelp);
  buttons->addWidget(btnClose);
  auto* column = new QVBoxLayout(this);
  column->addLayout(search);
  column->addWidget(lblArchive);
  column->addLayout(lists, 1);
  column->addLayout(buttons);

  connect(txtSearch, &QLineEdit::textChanged, this, [this] { Search(); });
  connect(lstPersons, &QTableWidget::itemSelectionChanged, this, [this] {
    if (!filling_) PersonChanged();
  });
  connect(lstTests, &QTableWidget::itemSelectionChanged, this, [this] {
    if (!filling_) TestChanged();
  });
  connect(lstTests, &QTableWidget::cellDoubleClicked, this, [this] { OpenClick(); });
  connect(cboSex, &QComboBox::currentIndexChanged, this, [this] {
    if (!filling_) SexChanged();
  });
  connect(chkAgeCorrection, &QCheckBox::toggled, this, [this] { ShowConservation(); });
  connect(btnOpen, &QPushButton::clicked, this, &TfrmArchive::OpenClick);
  connect(btnCompare, &QPushButton::clicked, this, &TfrmArchive::CompareClick);
  connect(btnBaseline, &QPushButton::clicked, this, &TfrmArchive::BaselineClick);
  connect(btnHelp, &QPushButton::clicked, this, [this] { main_.GetSession().HostRef.OpenHelp(ArchiveHelpContext); });
  connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
  new WindowKeys(*this, btnOpen, [this] { close(); });
  HelpKey(*this, [this] { main_.GetSession().HostRef.OpenHelp(ArchiveHelpContext); });
  UpdateButtons();
}

Archive* TfrmArchive::Current() {
  ArchiveKeeper* keeper = main_.GetSession().Archive();
  if (!keeper) {
    lblArchive->setText(Tr("Kein Archiv eingerichtet."));
    return nullptr;
  }
  try {
    Archive& a = keeper->Primary();
    lblArchive->setText(Tr("Archiv: %1").arg(Q(keeper->Describe())));
    return &a;
  } catch (const ArchiveError& e) {
    lblArchive->setText(TrText(e.what()));
    keeper->Reset();
    return nullptr;
  }
}

void TfrmArchive::ShowArchive() {
  if (ArchiveKeeper* keeper = main_.GetSession().Archive()) keeper->SendOutbox();
  Search();
  main_.setEnabled(false);
  CentreOver(*this, main_);
  show();
  raise();
  activateWindow();
  txtSearch->setFocus();
}

void TfrmArchive::Search() {
  filling_ = true;
  persons_.clear();
  if (Archive* a = Current()) {
    const std::string text = txtSearch->text().toStdString();
    if (!main_.GetSession().Attempt([&] { persons_ = a->SearchPersons(text); }, MessageIcon::Error))
      persons_.clear();
  }
  lstPersons->clearContents();
  lstPersons->setRowCount(static_cast<int>(persons_.size()));
  for (size_t r = 0; r < persons_.size(); ++r)
    FillRow(lstPersons, static_cast<int>(r), PersonRowTexts(persons_[r], main_.GetSession().Regional));
  lstPersons->resizeColumnsToContents();
  filling_ = false;
  if (!persons_.empty())
    lstPersons->selectRow(0);
  else
    PersonChanged();
}

void TfrmArchive::PersonChanged() {
  filling_ = true;
  tests_.clear();
  baseline_.reset();
  const int row = lstPersons->currentRow();
  PersonSex sex = PersonSex::Unknown;
  if (row >= 0 && row < static_cast<int>(persons_.size()))
    if (Archive* a = Current()) {
      const Uuid person = persons_[static_cast<size_t>(row)].Id;
      main_.GetSession().Attempt(
          [&] {
            tests_ = a->TestsOfPerson(person);
            sex = a->SexOf(person);
            const std::optional<Uuid> marked = a->MarkedBaseline(person);
            // The baseline of the person's latest test: the one the list marks.
            if (!tests_.empty()) {
              baseline_ = ChooseBaseline(tests_, marked, tests_.back().Id);
              if (!baseline_) baseline_ = tests_.back().Id;
            }
          },
          MessageIcon::Error);
    }
  lstTests->clearContents();
  lstTests->setRowCount(static_cast<int>(tests_.size()));
  // The latest test at the top.
  for (size_t i = 0; i < tests_.size(); ++i) {
    const TestSummary& t = tests_[tests_.size() - 1 - i];
    FillRow(lstTests, static_cast<int>(i),
            TestRowTexts(t, baseline_ && *baseline_ == t.Id, main_.GetSession().Regional));
  }
  lstTests->resizeColumnsToContents();
  cboSex->setCurrentIndex(sex == PersonSex::Male ? 1 : sex == PersonSex::Female ? 2 : 0);
  filling_ = false;
  if (!tests_.empty()) lstTests->selectRow(0);
  TestChanged();
}

void TfrmArchive::TestChanged() {
  UpdateButtons();
  ShowConservation();
}

std::optional<ArchivedTest> TfrmArchive::ChosenTest(int32_t index) {
  std::vector<int> rows;
  for (const QModelIndex& i : lstTests->selectionModel()->selectedRows()) rows.push_back(i.row());
  std::sort(rows.begin(), rows.end());
  if (index >= static_cast<int32_t>(rows.size())) return std::nullopt;
  const size_t at = tests_.size() - 1 - static_cast<size_t>(rows[static_cast<size_t>(index)]);
  Archive* a = Current();
  if (!a || at >= tests_.size()) return std::nullopt;
  std::optional<ArchivedTest> test;
  main_.GetSession().Attempt([&] { test = a->Read(tests_[at].Id); }, MessageIcon::Error);
  return test;
}

void TfrmArchive::UpdateButtons() {
  const int chosen = static_cast<int>(lstTests->selectionModel()->selectedRows().size());
  btnOpen->setEnabled(chosen == 1);
  btnCompare->setEnabled(chosen == 1 || chosen == 2);
  btnBaseline->setEnabled(chosen == 1);
  btnExport->setEnabled(chosen == 1);
  cboSex->setEnabled(!tests_.empty());
  chkAgeCorrection->setEnabled(!tests_.empty());
}

void TfrmArchive::ShowConservation() {
  const std::optional<ArchivedTest> test =
      lstTests->selectionModel()->selectedRows().size() == 1 ? ChosenTest() : std::nullopt;
  if (!test) {
    lblConservation->setText(Tr("Gehörschutz-Überwachung: einen Test wählen."));
    return;
  }
  Archive* a = Current();
  if (!a) return;
  const std::optional<Uuid> baselineId = ChooseBaseline(tests_, a->MarkedBaseline(test->PersonId), test->Id);
  if (!baselineId) {
    lblConservation->setText(Tr("Gehörschutz-Überwachung: Dieser Test ist die Basis der Person."));
    return;
  }
  const std::optional<ArchivedTest> baseline = a->Read(*baselineId);
  if (!baseline) return;
  ConservationInput in;
  in.Current = &test->Audiogram;
  in.Baseline = &baseline->Audiogram;
  in.Frequencies = test->Frequencies;
  in.AgeCorrection = chkAgeCorrection->isChecked();
  in.Sex = cboSex->currentIndex() == 1 ? PersonSex::Male : cboSex->currentIndex() == 2 ? PersonSex::Female : PersonSex::Unknown;
  if (test->TestedAt) in.CurrentAge = AgeOn(test->Personal.DateOfBirth, test->TestedAt->Day);
  if (baseline->TestedAt) in.BaselineAge = AgeOn(baseline->Personal.DateOfBirth, baseline->TestedAt->Day);
  const ConservationResult r = HearingConservation(in);
  QString text = Tr("Gehörschutz-Überwachung gegen die Basis vom %1:")
                     .arg(Q(baseline->Audiogram.TestDateStamp + " " + baseline->Audiogram.TestTimeStamp));
  for (const std::string& line : ConservationLines(r, main_.GetSession().Regional.DecimalSeparator))
    text += "\n" + TrText(line);
  lblConservation->setText(text);
}

void TfrmArchive::OpenClick() {
  const std::optional<ArchivedTest> test = ChosenTest();
  if (!test) return;
  close();
  main_.OpenArchivedTest(*test, std::nullopt);
}

void TfrmArchive::CompareClick() {
  std::optional<ArchivedTest> later = ChosenTest(0), earlier = ChosenTest(1);
  if (!later) return;
  if (!earlier) {
    Archive* a = Current();
    if (!a) return;
    if (const auto baselineId = ChooseBaseline(tests_, a->MarkedBaseline(later->PersonId), later->Id))
      earlier = a->Read(*baselineId);
    if (!earlier) {
      main_.GetSession().HostRef.MessageBox(Tr("Für diesen Test gibt es keinen früheren Test der Person.").toStdString(),
                                            "", MessageIcon::Information, ButtonOk);
      return;
    }
  }
  close();
  main_.OpenArchivedTest(*later, *earlier);
}

void TfrmArchive::BaselineClick() {
  const std::optional<ArchivedTest> test = ChosenTest();
  Archive* a = Current();
  if (!test || !a) return;
  const std::string workstation = main_.GetSession().CurrentEnvironment().Workstation;
  if (main_.GetSession().Attempt(
          [&] { a->AddNote(MakeNote(test->PersonId, test->Id, NoteKind::Baseline, test->Id.Text(), workstation)); },
          MessageIcon::Error))
    PersonChanged();
}

void TfrmArchive::SexChanged() {
  const int row = lstPersons->currentRow();
  Archive* a = Current();
  if (!a || row < 0 || row >= static_cast<int>(persons_.size())) return;
  const PersonSex sex = cboSex->currentIndex() == 1 ? PersonSex::Male
                        : cboSex->currentIndex() == 2 ? PersonSex::Female
                                                      : PersonSex::Unknown;
  const std::string workstation = main_.GetSession().CurrentEnvironment().Workstation;
  main_.GetSession().Attempt(
      [&] { a->AddNote(MakeNote(persons_[static_cast<size_t>(row)].Id, std::nullopt, NoteKind::Sex, SexKey(sex), workstation)); },
      MessageIcon::Error);
  ShowConservation();
}

void TfrmArchive::ExportTest(int32_t kind) {
  const std::optional<ArchivedTest> test = ChosenTest();
  Archive* a = Current();
  if (!test || !a) return;
  Session& s = main_.GetSession();
  const RegionalFormat regional = RegionalOfTest(*test, s.Regional);
  std::string name = SuggestedFileName(s.State.Settings, test->Personal, test->Audiogram, regional);
  if (const size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
  const char* suffixes[] = {"", "aud", "txt", "pdf", "json"};
  const QStringList filters[] = {{},
                                 {QStringLiteral("Audiogram (*.aud)")},
                                 {QStringLiteral("ASCII-Text (*.txt)")},
                                 {QStringLiteral("PDF (*.pdf)")},
                                 {QStringLiteral("FHIR JSON (*.json)")}};
  const auto choice = main_.Desktop().ChooseFile(
      this, {true, Tr("Test exportieren"), filters[kind], main_.WorkingDirectory(),
             name.empty() ? QString() : Q(name) + "." + suffixes[kind], QString::fromLatin1(suffixes[kind])});
  if (!choice) return;
  const std::string file = choice->FileName.toStdString();
  s.RememberFolderOf(file);
  s.Attempt(
      [&] {
        switch (kind) {
          case 1: WriteWholeFile(file, AudiogramFileOfTest(*test, s.Regional)); break;
          case 2: WriteWholeFile(file, AsciiFileBytes(test->Audiogram, test->Personal, regional)); break;
          case 3: {
            AppState state = s.State;
            OpenTestInto(*test, state);
            state.Comparison.reset();
            WriteReportPdf(ReportInInterfaceLanguage(BuildReport(state, s.CalHeader, regional, s.HostRef.Now())), file);
            break;
          }
          case 4: WriteWholeFile(file, FhirBundle(*test, a->SexOf(test->PersonId))); break;
          default: break;
        }
      },
      MessageIcon::Error);
}

void TfrmArchive::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  emit Closed();
}

// ---------------------------------------------------------------------------------------------

TCompareChooser::TCompareChooser(const std::vector<TestSummary>& candidates, const RegionalFormat& regional,
                                 QWidget* parent)
    : QDialog(parent), candidates_(candidates) {
  setObjectName(QStringLiteral("frmCompareChooser"));
  setWindowTitle(Tr("Vergleichen mit"));
  lblTests = Named(new QLabel(Tr("Frühere Tests dieser Person im Archiv:"), this), "lblTests");
  lstTests = Named(new QListWidget(this), "lstTests");
  for (const TestSummary& t : candidates_) lstTests->addItem(TrText(TestLineText(t, regional)));
  if (!candidates_.empty()) lstTests->setCurrentRow(0);
  btnCompare = Named(new QPushButton(Tr("Vergleichen"), this), "btnCompare");
  btnFile = Named(new QPushButton(Tr("Andere Datei …"), this), "btnFile");
  btnCancel = Named(new QPushButton(Tr("Abbrechen"), this), "btnCancel");
  btnCompare->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnFile);
  buttons->addStretch();
  buttons->addWidget(btnCompare);
  buttons->addWidget(btnCancel);
  auto* column = new QVBoxLayout(this);
  column->addWidget(lblTests);
  column->addWidget(lstTests, 1);
  column->addLayout(buttons);
  resize(520, 320);
  connect(btnCompare, &QPushButton::clicked, this, [this] {
    chosen_ = Choice::Test;
    accept();
  });
  connect(lstTests, &QListWidget::itemDoubleClicked, this, [this] {
    chosen_ = Choice::Test;
    accept();
  });
  connect(btnFile, &QPushButton::clicked, this, [this] {
    chosen_ = Choice::File;
    accept();
  });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<Uuid> TCompareChooser::ChosenTest() const {
  const int row = lstTests->currentRow();
  if (chosen_ != Choice::Test || row < 0 || row >= static_cast<int>(candidates_.size())) return std::nullopt;
  return candidates_[static_cast<size_t>(row)].Id;
}

}  // namespace sonavel
