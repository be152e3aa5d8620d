// The program on paths that are no file to read or replace, and on a full disk: a start with such
// a file on the command line or as the calibration to load says so and starts; a save, a report
// or a printout that finds no room says why and leaves the earlier file as it was.
#include <gtest/gtest.h>

#include <QPrinter>
#include <iostream>

#include "app/printing.h"
#include "app/program.h"
#include "app/results_window.h"
#include "app_test_support.h"
#include "settings/registry.h"
#include "unsafe_paths.h"

namespace sonavel::apptest {
namespace {

// The reason each kind of path is refused with, as the system words it in the C locale.
std::string ReasonOf(const std::string& kind) {
  if (kind == "named pipe") return "Is a named pipe, not a regular file";
  if (kind == "device node") return "Is a device, not a regular file";
  if (kind == "socket") return "Is a socket, not a regular file";
  if (kind == "folder") return "Is a directory";
  if (kind == "symlink loop") return "Too many levels of symbolic links";
  if (kind == "300-byte name part") return "File name too long";
  return "Permission denied";
}

enum class Route { AudiogramOnTheCommandLine, CalibrationOnTheCommandLine, CalibrationFromTheSettings };

// The start as the program makes it (Program::Start without the splash), on the rig's devices.
void StartProgram(MainWindowRig& rig, const std::vector<std::string>& arguments) {
  TfrmMain& w = *rig.window;
  w.FormCreate(arguments);
  InstallSettingsKeyIfMissing(rig.keys, rig.keys.Paths().First, rig.host);
  w.LoadSettings();
  w.LoadStartupCalibration();
  w.ShowAtStart();
}

TEST(StartUp, AFileThatCannotBeReadIsSaidAndTheProgramStarts) {
  MainWindowRig paths;
  std::vector<std::string> skipped;
  const std::string folder = paths.Dir("bad");
  std::filesystem::create_directory(folder);
  std::vector<test::BadPath> bad = test::MakeBadPaths(folder, ".aud", test::DataBytes("aud/full.aud"), skipped);
  for (const test::BadPath& p : test::MakeBadPaths(folder, ".cal", test::DataBytes("cal/text255.cal"), skipped))
    bad.push_back(p);
  for (const std::string& why : skipped) std::cout << "[ skipped ] " << why << "\n";

  for (const test::BadPath& p : bad) {
    const bool calibration = p.path.size() > 4 && p.path.substr(p.path.size() - 4) == ".cal";
    for (const Route route : calibration ? std::vector<Route>{Route::CalibrationOnTheCommandLine,
                                                              Route::CalibrationFromTheSettings}
                                         : std::vector<Route>{Route::AudiogramOnTheCommandLine}) {
      SCOPED_TRACE(p.kind + " " + p.path + " route " + std::to_string(static_cast<int>(route)));
      MainWindowRig rig;
      SettingsRecord settings = InstallationSettings();
      settings.chkLoadCal = route == Route::CalibrationFromTheSettings;
      settings.CalFilename = p.path;
      ASSERT_TRUE(InstallKeyFile(rig.Dir("config/Brantel/Sonavel.reg"), InstalledKeyValues(settings, false)));
      const test::PathState before = test::StateOf(p.path);
      {
        // Root enters every folder: for the unreadable one the start runs without that power.
        std::optional<test::WithoutPermissionBypass> asUser;
        if (p.asOtherUser) {
          asUser.emplace();
          if (!asUser->Active()) {
            std::cout << "[ skipped ] unreadable folder: " << asUser->Reason() << "\n";
            continue;
          }
        }
        const test::Watchdog watchdog("a start on a bad path", 10);
        StartProgram(rig, route == Route::CalibrationFromTheSettings ? std::vector<std::string>{}
                                                                      : std::vector<std::string>{p.path});
      }
      EXPECT_TRUE(rig.window->isVisible());
      ASSERT_EQ(rig.host.Messages.size(), 1u);
      const std::string& text = rig.host.Messages[0].text;
      EXPECT_NE(text.find(p.path), std::string::npos) << text;
      EXPECT_NE(text.find(ReasonOf(p.kind)), std::string::npos) << text;
      EXPECT_FALSE(rig.window->State().CalibrationLoaded);
      EXPECT_FALSE(rig.window->State().ResultsPresent);
      EXPECT_EQ(test::StateOf(p.path), before);
    }
  }
  test::UnlockBadPaths(folder);
}

void PrintTo(SimDesktopServices& desktop, const std::string& pdf) {
  desktop.Printer = [pdf](QPrinter& printer, PrinterDialog) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    return true;
  };
}

// Each of the program's writers on a disk without room: the save, the report, the printout of
// the main window and of the results window. Each says why, and the earlier file keeps its bytes.
TEST(FullDisk, EveryWriterOfTheProgramSaysWhyAndKeepsTheEarlierFile) {
  MainWindowRig rig;
  test::SmallDisk disk(rig.Dir("disk"), 512 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << disk.Reason();
  TfrmMain& w = *rig.window;
  w.FormCreate({Fixture("aud/full.aud")});
  w.show();

  struct Writer {
    const char* file;
    std::function<void()> write;
  };
  const std::vector<Writer> writers = {
      {"a.aud",
       [&] {
         rig.desktop.File = [&](const FileDialogRequest&) -> std::optional<FileChoice> {
           return FileChoice{QString::fromStdString(disk.File("a.aud")), 1};
         };
         w.Save1Click();
       }},
      {"a.txt",
       [&] {
         rig.desktop.File = [&](const FileDialogRequest&) -> std::optional<FileChoice> {
           return FileChoice{QString::fromStdString(disk.File("a.txt")), 2};
         };
         w.Save1Click();
       }},
      {"report.pdf",
       [&] {
         rig.desktop.File = [&](const FileDialogRequest&) -> std::optional<FileChoice> {
           return FileChoice{QString::fromStdString(disk.File("report.pdf")), 1};
         };
         w.SaveReport1->trigger();
       }},
      {"main.pdf",
       [&] {
         PrintTo(rig.desktop, disk.File("main.pdf"));
         w.Print1Click();
       }},
      {"results.pdf",
       [&] {
         w.Printing().Printer().setOutputFormat(QPrinter::PdfFormat);
         w.Printing().Printer().setOutputFileName(QString::fromStdString(disk.File("results.pdf")));
         w.ViewResults1Click();
         w.ResultsWindow().PrintButton->click();
         w.ResultsWindow().OKClick();
       }},
  };
  for (const Writer& writer : writers) test::PutFile(disk.File(writer.file), std::string("earlier ") + writer.file);
  disk.Fill();
  for (const Writer& writer : writers) {
    SCOPED_TRACE(writer.file);
    rig.host.Messages.clear();
    writer.write();
    ASSERT_FALSE(rig.host.Messages.empty());
    const std::string& text = rig.host.Messages.back().text;
    EXPECT_NE(text.find(disk.File(writer.file)), std::string::npos) << text;
    EXPECT_NE(text.find("No space left on device"), std::string::npos) << text;
    EXPECT_EQ(test::ReadBytes(disk.File(writer.file)), std::string("earlier ") + writer.file);
  }
  for (const std::string& entry : test::EntriesOf(rig.Dir("disk")))
    EXPECT_EQ(entry.find(".tmp"), std::string::npos) << entry;  // no temporary file left
}

}  // namespace
}  // namespace sonavel::apptest
