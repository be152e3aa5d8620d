// sonavel: the desktop audiometer.
#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/demo.h"
#include "app/help_window.h"
#include "app/program.h"
#include "app/termination_signals.h"
#include "app/translation.h"
#include "app/version.h"
#include "core/error.h"

namespace {

// The desktop's logout (SIGTERM) or Ctrl+C in a terminal ends the program as closing the main
// window does: a running test stops at the end of its tone, and nothing is saved or asked.
void EndAsWhenClosed(sonavel::TfrmMain& main) {
  main.close();
  if (!main.GetSession().Procedure().Running()) QCoreApplication::quit();
}

}  // namespace

int main(int argc, char* argv[]) {
  // Answered before Qt starts, so it needs neither a display nor a window.
  if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("%s %s\n", sonavel::ProductName, sonavel::ProductVersion);
    return 0;
  }
  // The folder of the help pages in the interface's language (the package's check asks it);
  // answered without a display. Nothing found: an empty line and status 1.
  if (argc >= 2 && std::strcmp(argv[1], "--help-folder") == 0) {
    QCoreApplication core(argc, argv);
    sonavel::InstallInterfaceLanguage(core, sonavel::ChosenInterfaceLanguage());
    const QString folder = sonavel::HelpDirectory();
    std::printf("%s\n", folder.toLocal8Bit().constData());
    return folder.isEmpty() ? 1 : 0;
  }
  sonavel::Application app(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8(sonavel::ProductName));
  QApplication::setApplicationVersion(QString::fromUtf8(sonavel::ProductVersion));
  // The desktop entry's name without ".desktop": how a Wayland desktop finds the window's icon and entry.
  QApplication::setDesktopFileName(QStringLiteral("org.sonavel.Sonavel"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/pictures/sonavel.svg")));
  // The windows, and Qt's own dialogs (open and save, printer, page set-up), in one language.
  sonavel::InstallInterfaceLanguage(app, sonavel::ChosenInterfaceLanguage());

  sonavel::ProgramOptions options;
  // A simulated sound card of one's own choosing, for scripted runs and screenshots.
  if (const char* fixture = std::getenv("SONAVEL_MIXER_FIXTURE")) options.Drivers.mixerFixture = fixture;
  bool demo = false;
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) {
    // Only a leading option is the program's; everything else is the command line, as typed.
    if (arguments.empty() && std::strcmp(argv[i], "--no-splash") == 0) {
      options.Splash = false;
      continue;
    }
    if (arguments.empty() && std::strcmp(argv[i], "--demo") == 0) {
      demo = true;
      continue;
    }
    arguments.emplace_back(argv[i]);
  }

  try {
    if (demo) {
      size_t consumed = 0;
      const sonavel::ListenerSettings listener = sonavel::ParseDemoOptions(arguments, consumed);
      arguments.erase(arguments.begin(), arguments.begin() + static_cast<std::ptrdiff_t>(consumed));
      sonavel::Demonstration demonstration(listener, options.Splash);
      app.SetHost(&demonstration.GetProgram().GetHost());
      const sonavel::TerminationSignals termination(
          [&demonstration] { EndAsWhenClosed(demonstration.GetProgram().Main()); });
      demonstration.Start(arguments);
      // A signal during the start has closed everything before the loop runs.
      const int status = termination.Requested() ? 0 : QApplication::exec();
      app.SetHost(nullptr);  // the host goes with the demonstration
      return status;
    }
    sonavel::Program program(options);
    app.SetHost(&program.GetHost());
    const sonavel::TerminationSignals termination([&program] { EndAsWhenClosed(program.Main()); });
    program.Start(arguments);
    const int status = termination.Requested() ? 0 : QApplication::exec();
    app.SetHost(nullptr);  // the host goes with the program
    return status;
  } catch (const sonavel::SonavelError& e) {
    // Nothing to start on (an unknown SONAVEL_AUDIO, a broken mixer fixture).
    sonavel::QtHost host;
    host.MessageBox(e.what(), "Sonavel", sonavel::MessageIcon::Error, sonavel::ButtonOk);
    return 1;
  }
}
