// sonavel-cli report: the clinical report of an audiogram file as a one-page PDF.
#include <ostream>

#include "cli/cli.h"
#include "cli/cli_support.h"
#include "files/atomic_file.h"
#include "files/audiogram_file.h"
#include "platform/qt/qpainter_canvas.h"
#include "platform/qt/report_pdf.h"
#include "results/hearing_grade.h"
#include "results/report.h"

namespace sonavel::cli {

namespace {

const std::string ReportHelp =
    std::string(
        "Usage: sonavel-cli report AUD --out PDF [--compare EARLIER.aud] [--other-person]\n"
        "                          [--calibration CAL] [--reject-first on|off] [--min-reversals N]\n"
        "                          [--today YYYY-MM-DD] [--locale de_DE|en_US]\n\n"
        "Reads the audiogram file AUD and writes its clinical report as one A4 page: the person,\n"
        "the test, the calibration, the audiogram, the threshold table, PTA4 and WHO grade, the\n"
        "hearing category, the inaccurate results and the 1 kHz repeat. No display is needed.\n\n"
        "  --out PDF              the report to write (replaced only once it is complete)\n"
        "  --compare EARLIER      an earlier audiogram of the same person: the changes per\n"
        "                         frequency, the threshold shift and the earlier thresholds in grey\n"
        "  --other-person         compare also when the earlier file names another person\n"
        "  --calibration CAL      the calibration the test was made with, for the report's header\n"
        "                         (without it the report says that the file does not record one)\n") +
    AnalysisHelp + "  --today YYYY-MM-DD     the date of the report (default: the local date and time)\n" +
    LocaleHelp;

int RunReport(const std::vector<std::string>& args, Io& io) {
  const Options opts(args, WithAnalysisOptions({"out", "compare", "calibration", "today", "locale"}),
                     {"other-person"});
  opts.ExpectPositionals(1, "audiogram file AUD");
  const std::string out = opts.Required("out");
  const RegionalFormat regional = RegionalFromOptions(opts);
  const LocalDateTime now = ClockFromOptions(opts);
  std::vector<std::string> inputs = opts.Positionals();
  for (const char* option : {"compare", "calibration"})
    if (const auto file = opts.Value(option)) inputs.push_back(*file);
  RefuseOutputOverInput("out", out, inputs);

  // Every input is read before anything is written.
  AppState state = FreshState();
  ApplyAnalysisOptions(opts, state.Settings);
  ReadAudiogramInput(opts.Positionals()[0], state, regional, now);
  CalibrationHeader header;
  if (const auto cal = opts.Value("calibration")) {
    ReadCalibrationInput(*cal, state, header);
    // The user names it as the one the test was made with.
    state.MeasuredWith = MeasuredCalibration::Loaded;
  }
  if (const auto earlier = opts.Value("compare")) {
    EarlierAudiogram read = ReadEarlierAudiogramInput(*earlier, regional, now, state.Settings.Reject1st);
    if (OtherPerson(state.Personal.FirstName, state.Personal.LastName, read.Personal.FirstName,
                    read.Personal.LastName) &&
        !opts.Flag("other-person"))
      throw UsageError("option --compare: " + *earlier + " names another person (" + read.Personal.FirstName +
                       " " + read.Personal.LastName + "); add --other-person to compare all the same");
    state.Comparison = std::move(read);
  }

  EnsureOffscreenGuiApplication();
  const ReportContent report = BuildReport(state, header, regional, now);
  try {
    WriteReportPdf(report, out);
  } catch (const FileError& e) {
    // Worded as every other file the CLI cannot write.
    throw RunError(CannotCreateFileMessage(out, e.Reason()));
  }
  io.out << "wrote " << out << "\n";
  return ExitOk;
}

const CommandRegistration Registration{
    {"report", "write the clinical report of an audiogram file as a one-page PDF", ReportHelp, RunReport}};

}  // namespace

}  // namespace sonavel::cli
