// sonavel-cli archive: the archive of every test from the command line: list, show, export,
// FHIR, import a folder of audiogram files, mark a baseline, and set up a practice's server.
#include <algorithm>
#include <filesystem>
#include <ostream>

#include "archive/conservation.h"
#include "archive/fhir.h"
#include "archive/schema.h"
#include "cli/cli_archive.h"
#include "cli/cli_support.h"
#include "files/atomic_file.h"
#include "files/text_export.h"
#include "platform/postgres/postgres_connection.h"
#include "platform/qt/qpainter_canvas.h"
#include "platform/qt/report_pdf.h"
#include "results/hearing_grade.h"
#include "results/report.h"
#include "results/reliability.h"

namespace sonavel::cli {

namespace {

const std::string ArchiveHelp =
    std::string(
        "Usage: sonavel-cli archive list [--json] [--search TEXT] [--limit N]\n"
        "       sonavel-cli archive show ID [--json] [--age-correction]\n"
        "       sonavel-cli archive export ID --out FILE.aud|FILE.txt|FILE.pdf\n"
        "       sonavel-cli archive fhir ID --out FILE.json\n"
        "       sonavel-cli archive import FOLDER\n"
        "       sonavel-cli archive baseline ID [--clear]\n"
        "       sonavel-cli archive init [--owner ROLE]\n"
        "       (each with [--archive URL] [--locale de_DE|en_US])\n\n"
        "The archive keeps every completed test whole. Every command first sends what the local\n"
        "outbox holds to the practice's server.\n\n"
        "  list        the tests, newest first (--search: persons whose name, reference number or\n"
        "              date of birth hold every word); --json: an array of objects with id, person,\n"
        "              personId, date, time, dateOfBirth, referenceNumber, pta4, grade, verdict,\n"
        "              origin, workstation\n"
        "  show ID     one test: person, test, devices, calibration, thresholds, reliability, and\n"
        "              the hearing-conservation shift against the person's baseline\n"
        "              (--age-correction: OSHA Appendix F, when the archive knows the sex)\n"
        "  export ID   the audiogram file (.aud, byte for byte as it was saved), the text export\n"
        "              (.txt) or the clinical report (.pdf)\n"
        "  fhir ID     the test as a FHIR R4 Bundle (JSON)\n"
        "  import DIR  every .aud file of the folder; the same file twice is one record\n"
        "  baseline ID marks the test as its person's baseline (--clear: the earliest test again)\n"
        "  init        creates the database the connection string names (when missing), owned by\n"
        "              --owner ROLE (created when missing), and the archive's tables\n\n"
        "ID is a test's identifier or the first 8 or more characters of it.\n\n") +
    ArchiveOptionHelp + LocaleHelp;

Uuid ResolveId(Archive& archive, const std::string& text) {
  if (auto id = ParseUuid(text)) return *id;
  std::string prefix;
  for (char c : text) prefix += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (prefix.size() < 8 || prefix.find_first_not_of("0123456789abcdef-") != std::string::npos)
    throw UsageError("\"" + text + "\" is no test identifier");
  const SqlRows rows =
      archive.Connection().Query("SELECT id FROM tests WHERE id LIKE $1 ORDER BY id LIMIT 2", {prefix + "%"});
  if (rows.empty()) throw UsageError("no test " + text + " in the archive");
  if (rows.size() > 1) throw UsageError("more than one test begins with " + text);
  return *ParseUuid(rows[0].Text(0));
}

ArchivedTest ReadTest(Archive& archive, const std::string& id) {
  const Uuid uuid = ResolveId(archive, id);
  auto test = archive.Read(uuid);
  if (!test) throw UsageError("no test " + id + " in the archive");
  return *test;
}

std::string PersonName(const std::string& last, const std::string& first) {
  return last.empty() || first.empty() ? last + first : last + ", " + first;
}

std::string DateText(const TestSummary& s) {
  return s.TestedAt ? IsoDateTime(*s.TestedAt) : s.TestDateStamp + " " + s.TestTimeStamp;
}

std::string Pta(const std::optional<double>& v) { return v ? JsonDouble(*v) : "null"; }

int List(const Options& opts, CliArchive& a, Io& io) {
  Archive& archive = a.Primary();
  const long long limit = opts.Integer("limit", 1000);
  if (limit < 1 || limit > 1000000) throw UsageError("option --limit: must be between 1 and 1000000");
  std::vector<TestSummary> tests;
  if (auto search = opts.Value("search")) {
    for (const PersonSummary& p : archive.SearchPersons(*search, static_cast<int32_t>(limit)))
      for (const TestSummary& t : archive.TestsOfPerson(p.Id)) tests.push_back(t);
    std::stable_sort(tests.begin(), tests.end(),
                     [](const TestSummary& x, const TestSummary& y) { return DateText(x) > DateText(y); });
    if (tests.size() > static_cast<size_t>(limit)) tests.resize(static_cast<size_t>(limit));
  } else {
    tests = archive.ListTests(static_cast<int32_t>(limit));
  }
  if (opts.Flag("json")) {
    std::string j = "[";
    for (size_t i = 0; i < tests.size(); ++i) {
      const TestSummary& t = tests[i];
      j += std::string(i ? ",\n " : "") + "{\"id\": " + JsonString(t.Id.Text()) +
           ", \"person\": " + JsonString(PersonName(t.LastName, t.FirstName)) +
           ", \"personId\": " + JsonString(t.PersonId.Text()) + ", \"date\": " + JsonString(DateText(t)) +
           ", \"time\": " + JsonString(t.TestTimeStamp) + ", \"dateOfBirth\": " + JsonString(IsoDate(t.DateOfBirth)) +
           ", \"referenceNumber\": " + JsonString(t.ReferenceNumber) + ", \"pta4\": [" + Pta(t.PtaLeft) + ", " +
           Pta(t.PtaRight) + "], \"grade\": " + (t.Grade.empty() ? "null" : JsonString(t.Grade)) +
           ", \"verdict\": " + (t.Verdict.empty() ? "null" : JsonString(t.Verdict)) +
           ", \"origin\": " + JsonString(OriginKey(t.Origin)) + ", \"workstation\": " + JsonString(t.Workstation) + "}";
    }
    io.out << j << "]\n";
    return ExitOk;
  }
  for (const TestSummary& t : tests)
    io.out << t.Id.Text() << "\t" << DateText(t) << "\t" << PersonName(t.LastName, t.FirstName) << "\t"
           << IsoDate(t.DateOfBirth) << "\t" << (t.Verdict.empty() ? "-" : t.Verdict) << "\n";
  return ExitOk;
}

// The shift of a test against its person's baseline.
std::optional<std::pair<Uuid, ConservationResult>> ShiftOf(Archive& archive, const ArchivedTest& test,
                                                           bool ageCorrection) {
  const std::vector<TestSummary> tests = archive.TestsOfPerson(test.PersonId);
  const auto baselineId = ChooseBaseline(tests, archive.MarkedBaseline(test.PersonId), test.Id);
  if (!baselineId) return std::nullopt;
  const auto baseline = archive.Read(*baselineId);
  if (!baseline) return std::nullopt;
  ConservationInput in;
  in.Current = &test.Audiogram;
  in.Baseline = &baseline->Audiogram;
  in.Frequencies = test.Frequencies;
  in.AgeCorrection = ageCorrection;
  in.Sex = archive.SexOf(test.PersonId);
  if (test.TestedAt) in.CurrentAge = AgeOn(test.Personal.DateOfBirth, test.TestedAt->Day);
  if (baseline->TestedAt) in.BaselineAge = AgeOn(baseline->Personal.DateOfBirth, baseline->TestedAt->Day);
  return std::make_pair(*baselineId, HearingConservation(in));
}

int Show(const Options& opts, CliArchive& a, Io& io, const RegionalFormat& regional) {
  opts.ExpectPositionals(2, "test ID");
  Archive& archive = a.Primary();
  const ArchivedTest t = ReadTest(archive, opts.Positionals()[1]);
  const auto shift = ShiftOf(archive, t, opts.Flag("age-correction"));
  const HearingGrade grade = GradeOf(t.Audiogram);
  if (opts.Flag("json")) {
    std::string j = "{\"id\": " + JsonString(t.Id.Text()) + ", \"personId\": " + JsonString(t.PersonId.Text()) +
                    ", \"person\": " + JsonString(PersonName(t.Personal.LastName, t.Personal.FirstName)) +
                    ", \"origin\": " + JsonString(OriginKey(t.Origin)) +
                    ", \"date\": " + (t.TestedAt ? JsonString(IsoDateTime(*t.TestedAt)) : "null") +
                    ", \"thresholds\": [" + JsonInts(t.Audiogram.Threshold[0].data(), RecordSlotCount) + ", " +
                    JsonInts(t.Audiogram.Threshold[1].data(), RecordSlotCount) + "]" +
                    ", \"presentations\": " + std::to_string(t.Run ? t.Run->Presentations.size() : 0) +
                    ", \"verdict\": " +
                    (t.RunReliability ? JsonString(VerdictWord(t.RunReliability->Verdict)) : "null") +
                    ", \"calibrationSha256\": " +
                    (t.Calibration ? JsonString(t.Calibration->FileSha256) : "null") +
                    ", \"workstation\": " + JsonString(t.Environment.Workstation) + ", \"baseline\": " +
                    (shift ? JsonString(shift->first.Text()) : "null");
    if (shift) {
      const auto ear = [](const EarConservation& e) {
        std::string hz;
        for (size_t i = 0; i < e.NioshFrequencies.size(); ++i) hz += (i ? ", " : "") + std::to_string(e.NioshFrequencies[i]);
        return "{\"shiftAverage\": " + (e.ShiftAverage ? JsonDouble(*e.ShiftAverage) : std::string("null")) +
               ", \"standardThresholdShift\": " + (e.StandardThresholdShift ? "true" : "false") +
               ", \"recordable\": " + (e.Recordable ? "true" : "false") + ", \"nioshFrequencies\": [" + hz + "]}";
      };
      j += ", \"conservation\": {\"ageCorrected\": " + std::string(shift->second.AgeCorrected ? "true" : "false") +
           ", \"left\": " + ear(shift->second.Ears[0]) + ", \"right\": " + ear(shift->second.Ears[1]) + "}";
    }
    io.out << j << "}\n";
    return ExitOk;
  }
  io.out << "id\t" << t.Id.Text() << "\nperson\t" << PersonName(t.Personal.LastName, t.Personal.FirstName) << " ("
         << FormatShortDate(regional, t.Personal.DateOfBirth) << ", " << t.Personal.ReferenceNumber << ")\n"
         << "test\t" << t.Audiogram.TestDateStamp << " " << t.Audiogram.TestTimeStamp << " (" << OriginKey(t.Origin)
         << ")\n"
         << "workstation\t" << t.Environment.Workstation << ", Sonavel " << t.Environment.ProgramVersion << "\n"
         << "output\t" << t.Environment.OutputDevice << " / " << t.Environment.MixerDevice << " / "
         << t.Environment.SoundServer << "\n";
  if (t.Calibration)
    io.out << "calibration\t" << t.Calibration->Header.CalibrationDate << " " << t.Calibration->Header.CalibrationTime
           << ", " << t.Calibration->Header.Soundcard << ", " << t.Calibration->Header.Headphones
           << (t.Calibration->FileSha256.empty() ? "" : ", SHA-256 " + t.Calibration->FileSha256) << "\n";
  else
    io.out << "calibration\tnot recorded\n";
  io.out << "Hz\tleft\tright\n";
  for (int32_t slot = 0; slot < MeasuredSlotCount; ++slot) {
    const auto cell = [&](int32_t e) {
      return t.Audiogram.HasResult(e, slot) ? std::to_string(t.Audiogram.Threshold[e][slot])
                                            : (NoResponseAtCeiling(t.Audiogram, e, slot) ? ">70" : "");
    };
    if (cell(0).empty() && cell(1).empty()) continue;
    io.out << RecordSlotFrequency(t.Frequencies, slot) << "\t" << cell(0) << "\t" << cell(1) << "\n";
  }
  for (const std::string& line : GradeLines(grade, regional.DecimalSeparator)) io.out << line << "\n";
  if (t.RunReliability) {
    io.out << "verdict\t" << VerdictWord(t.RunReliability->Verdict) << " (" << (t.Run ? t.Run->Presentations.size() : 0)
           << " presentations)\n";
    for (const std::string& r : t.RunReliability->Reasons) io.out << "\t" << r << "\n";
  } else {
    io.out << "verdict\tnone (no run recorded)\n";
  }
  if (shift) {
    io.out << "baseline\t" << shift->first.Text() << "\n";
    for (const std::string& line : ConservationLines(shift->second, regional.DecimalSeparator)) io.out << line << "\n";
  } else {
    io.out << "baseline\tthis test (the person's first)\n";
  }
  return ExitOk;
}

bool EndsWith(std::string s, const std::string& suffix) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

int Export(const Options& opts, CliArchive& a, Io& io, const RegionalFormat& regional) {
  opts.ExpectPositionals(2, "test ID");
  const std::string out = opts.Required("out");
  Archive& archive = a.Primary();
  const ArchivedTest t = ReadTest(archive, opts.Positionals()[1]);
  const RegionalFormat written = RegionalOfTest(t, regional);
  if (EndsWith(out, ".aud")) {
    WriteOutput([&] { WriteWholeFile(out, AudiogramFileOfTest(t, regional)); });
  } else if (EndsWith(out, ".txt")) {
    WriteOutput([&] { WriteWholeFile(out, AsciiFileBytes(t.Audiogram, t.Personal, written)); });
  } else if (EndsWith(out, ".pdf")) {
    AppState state = FreshState();
    for (int32_t p = 0; p < TestParameterCount; ++p)
      TestParameterText(state.Settings, static_cast<TestParameter>(p)) = t.Parameters[p];
    state.Settings.Reject1st = t.Reject1st;
    OpenTestInto(t, state);
    EnsureOffscreenGuiApplication();
    const ReportContent report = BuildReport(state, CalibrationHeader{}, written, LocalNow());
    WriteOutput([&] { WriteReportPdf(report, out); });
  } else {
    throw UsageError("option --out: the file must end in .aud, .txt or .pdf");
  }
  io.out << "wrote " << out << "\n";
  return ExitOk;
}

int Fhir(const Options& opts, CliArchive& a, Io& io) {
  opts.ExpectPositionals(2, "test ID");
  const std::string out = opts.Required("out");
  Archive& archive = a.Primary();
  const ArchivedTest t = ReadTest(archive, opts.Positionals()[1]);
  const std::string json = FhirBundle(t, archive.SexOf(t.PersonId));
  WriteOutput([&] { WriteWholeFile(out, json); });
  io.out << "wrote " << out << "\n";
  return ExitOk;
}

int Import(const Options& opts, CliArchive& a, Io& io, const RegionalFormat& regional) {
  opts.ExpectPositionals(2, "folder");
  const std::filesystem::path folder = opts.Positionals()[1];
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) throw UsageError(folder.string() + ": no folder");
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (entry.is_regular_file() && EndsWith(entry.path().filename().string(), ".aud")) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  Archive& archive = a.Primary();
  const RunEnvironment env = CliEnvironment("");
  const int32_t year = LocalNow().Day.Year;
  int imported = 0, present = 0, refused = 0;
  for (const auto& file : files) {
    try {
      const ArchivedTest t = TestFromAudiogramFile(ReadWholeFile(file.string(), 1u << 20), regional, year, env);
      if (archive.Store(t))
        ++imported;
      else
        ++present;
    } catch (const ArchiveError& e) {
      throw RunError(e.what());
    } catch (const SonavelError& e) {
      ++refused;
      io.err << file.string() << ": " << e.what() << "\n";
    }
  }
  io.out << "imported " << imported << ", already in the archive " << present << ", refused " << refused << "\n";
  return refused > 0 ? ExitUsage : ExitOk;
}

int Baseline(const Options& opts, CliArchive& a, Io& io) {
  opts.ExpectPositionals(2, "test ID");
  Archive& archive = a.Primary();
  const ArchivedTest t = ReadTest(archive, opts.Positionals()[1]);
  const bool clear = opts.Flag("clear");
  WriteOutput([&] {
    archive.AddNote(MakeNote(t.PersonId, t.Id, NoteKind::Baseline, clear ? "" : t.Id.Text(), HostName()));
  });
  io.out << (clear ? "baseline of " : "baseline ") << (clear ? t.PersonId.Text() : t.Id.Text())
         << (clear ? ": the earliest test" : "") << "\n";
  return ExitOk;
}

int Init(const Options& opts, CliArchive& a, Io& io) {
  const ArchiveLocation& where = a.Keeper().Location();
  if (where.IsServer()) {
    try {
      if (CreatePostgresDatabase(where.Connection, opts.Value("owner").value_or("")))
        io.out << "created the database\n";
      auto connection = PostgresConnection::Open(where.Connection);
      if (const auto owner = opts.Value("owner")) {
        std::string quoted = "\"";
        for (char c : *owner) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        connection->Execute("SET ROLE " + quoted + "\"", {});
      }
      const int32_t before = EnsureSchema(*connection);
      io.out << (before == ArchiveSchemaVersion ? "the archive's tables are there (version "
                                                : "created the archive's tables (version ")
             << ArchiveSchemaVersion << ")\n";
    } catch (const ArchiveError& e) {
      throw RunError(e.what());
    }
    return ExitOk;
  }
  if (opts.Has("owner")) throw UsageError("option --owner: only for a server");
  a.Primary();
  io.out << "archive " << a.Keeper().Describe() << " (version " << ArchiveSchemaVersion << ")\n";
  return ExitOk;
}

int RunArchive(const std::vector<std::string>& args, Io& io) {
  const Options opts(args, {"archive", "out", "search", "limit", "locale", "owner"},
                     {"json", "clear", "age-correction"});
  if (opts.Positionals().empty()) throw UsageError("archive: name a command (list, show, export, fhir, import, baseline, init)");
  const std::string command = opts.Positionals()[0];
  const RegionalFormat regional = RegionalFromOptions(opts);
  CliArchive archive(opts);
  if (command != "init") archive.SendOutbox(io.err);
  if (command == "list") {
    opts.ExpectPositionals(1, "");
    return List(opts, archive, io);
  }
  if (command == "show") return Show(opts, archive, io, regional);
  if (command == "export") return Export(opts, archive, io, regional);
  if (command == "fhir") return Fhir(opts, archive, io);
  if (command == "import") return Import(opts, archive, io, regional);
  if (command == "baseline") return Baseline(opts, archive, io);
  if (command == "init") return Init(opts, archive, io);
  throw UsageError("archive: unknown command \"" + command + "\"");
}

const CommandRegistration Registration{
    {"archive", "the archive of every test: list, show, export, fhir, import, baseline, init", ArchiveHelp,
     RunArchive}};

}  // namespace

}  // namespace sonavel::cli
