// The main window's test, results and print commands: New Test, Retest, the results window,
// Print and Printer Setup.
#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>

#include "app/hearing_test_window.h"
#include "app/main_window.h"
#include "app/printing.h"
#include "app/qt_host.h"
#include "app/results_window.h"
#include "app/translation.h"
#include "core/error.h"
#include "core/null_canvas.h"
#include "results/audiogram_chart.h"

namespace sonavel {

void TfrmMain::ConnectTestAndResults() {
  printing_ = std::make_unique<PrintService>(*desktop_);
  results_ = std::make_unique<TfrmResults>(ResultsWindowWiring{
      session_->State, host_, session_->Regional, *printing_, [this] { return lblDateTime->text(); }});
  // The main window is enabled again only when no other secondary window keeps it disabled.
  connect(results_.get(), &TfrmResults::Closed, this, [this] { SetEnabled(true); });
  connect(this, &TfrmMain::TestRunChanged, results_.get(), &TfrmResults::TestRunChanged);

  connect(NewTest1, &QAction::triggered, this, &TfrmMain::NewTest1Click);
  connect(Retest1, &QAction::triggered, this, &TfrmMain::Retest1Click);
  connect(Retest2, &QAction::triggered, this, &TfrmMain::Retest1Click);
  connect(ViewResults1, &QAction::triggered, this, &TfrmMain::ViewResults1Click);
  connect(ViewResults2, &QAction::triggered, this, &TfrmMain::ViewResults1Click);
  connect(Print1, &QAction::triggered, this, &TfrmMain::Print1Click);
  connect(PrinterSetup1, &QAction::triggered, this, &TfrmMain::PrinterSetup1Click);
  UpdateMenus();
}

void TfrmMain::NewTest1Click() {
  // A second run cannot start while one is active (F5 pressed again during a run).
  if (session_->Procedure().Running()) return;
  {
    // The run's boxes belong to its test window while that is shown (it stays on top of the
    // main window), the boxes before and after it to the main window.
    const BoxOwnerWindow run(host_, testWindow_.get());
    session_->NewTest();
  }
  AfterRun();
}

void TfrmMain::Retest1Click() {
  if (session_->Procedure().Running()) return;
  {
    const BoxOwnerWindow run(host_, testWindow_.get());
    session_->Retest();
  }
  AfterRun();
}

void TfrmMain::AfterRun() {
  RepaintAudiogram();
  RunStateChanged();
  // The main window was closed during the run: the program ends now that the run has stopped.
  if (State().Closing) {
    testWindow_->hide();
    QCoreApplication::quit();
  }
}

void TfrmMain::ViewResults1Click() {
  setEnabled(false);
  results_->FormActivate();
  results_->show();
  results_->raise();
  results_->activateWindow();
}

// The printer dialogs run event loops of their own: during a run, whose wait for the tone would
// stand still behind them, the two commands are off (EvaluateMenus) and refuse a shortcut.
void TfrmMain::PrinterSetup1Click() {
  if (session_->TestRunning()) return;
  printing_->SetUpPrinter(this);
}

void TfrmMain::Print1Click() {
  if (session_->TestRunning()) return;
  if (!printing_->AskPrinter(this)) return;
  std::optional<Failure> failure;
  {
    // The paper has the chart and the window on white; the settings keep their colours.
    const GraphColourSet paper = PrintColours(State().Settings.GraphColours);
    const Colour window = State().Settings.GraphColours[ColourApplicationBackground];
    // The window's colour and the hidden label come back also when the job fails.
    RestoreAfterPrint restore([this, window] {
      lblCalFilename->hide();
      ApplyMainWindowColour(window);
    });
    ApplyMainWindowColour(paper[ColourApplicationBackground]);
    if (State().Settings.chkPrintCal) lblCalFilename->show();
    lblCalFilename->setText(Tr("Dateiname Kalibierung: ") + TrText(State().Settings.CalFilename));
    // The chart and the threshold row draw themselves onto the paper.
    const PaperPainter own = [this, &paper](QWidget& w, QPainter& p) {
      if (&w != pbxAudiogram && &w != pbxResults) return false;
      const QPalette palette = QGuiApplication::palette();
      // Each area is drawn alone, clipped to itself.
      const bool chart = &w == pbxAudiogram;
      PaperCanvas here(p, w.width(), w.height(),
                       paper[chart ? ColourAudiogramBackground : ColourApplicationBackground], palette,
                       ChartFont());
      NullCanvas none(chart ? pbxResults->width() : pbxAudiogram->width(),
                      chart ? pbxResults->height() : pbxAudiogram->height(), ColourWhite);
      if (chart)
        pbxAudiogramPaint(here, none, State(), paper);
      else
        pbxAudiogramPaint(none, here, State(), paper);
      return true;
    };
    failure = FailureOf([&] { PrintWidgetImage(printing_->Printer(), *Client, own); });
  }
  // Over the restored window.
  if (failure) ShowFailure(host_, *failure, MessageIcon::Error);
}

}  // namespace sonavel
