// The archive on SQLite: keeping a whole run (the record, 300 presentations, the calibration,
// the reliability) in one transaction with synchronous FULL, as at the end of every test; and
// the archive window's search over 10,000 persons and 100,000 tests (the persons found, the
// first person's tests, baseline mark and sex), as each keystroke in its search field runs it.
#ifdef SONAVEL_HAVE_ARCHIVE_DRIVERS

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "archive/archive.h"
#include "archive/archive_record.h"
#include "platform/sqlite/sqlite_connection.h"

namespace {

using namespace sonavel;

std::filesystem::path Folder(const std::string& name) {
  const auto dir = std::filesystem::temp_directory_path() / ("sonavel-bench-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

ArchivedTest Run(const std::string& last, const std::string& first, Date born, int32_t day, int32_t presentations) {
  ArchivedTest t;
  t.Id = RandomUuid();
  t.Personal.LastName = last;
  t.Personal.FirstName = first;
  t.Personal.ReferenceNumber = "R-" + last.substr(0, 3) + first.substr(0, 2);
  t.Personal.DateOfBirth = born;
  t.PersonId = PersonIdOf(t.Personal);
  t.DateFormat = "dd.MM.yyyy";
  t.TestedAt = LocalDateTime{DateFromSerial(45000 + day), 10, 15, 0, 0};
  t.Audiogram.TestDateStamp = TestDateStampOf(t.TestedAt->Day);
  t.Audiogram.TestTimeStamp = "10h15";
  for (int32_t e = 0; e < EarCount; ++e)
    for (int32_t s = 0; s < MeasuredSlotCount; ++s) {
      t.Audiogram.Reverse[e][s] = {6, 20, 25, 20, 25, 20, 25};
      t.Audiogram.Threshold[e][s] = 20 + s + day % 7;
    }
  if (presentations > 0) {
    RunRecord run;
    for (int32_t i = 0; i < presentations; ++i)
      run.Presentations.push_back({i % 2, 1 + i % 11, 1000, 20.0 + i % 30, 0, i % 8 == 3, false, i % 3 == 0, 400, false});
    t.Run = run;
    Reliability r;
    r.Reasons = {"1 von 24 Kontrolldarbietungen beantwortet"};
    t.RunReliability = r;
    ArchivedCalibration cal;
    cal.Header = {"Anna", "HDA 300", "Built-in Audio", "Calibration by Ear", "01.12.2026", "09:30:00"};
    t.Calibration = cal;
  }
  t.Environment = {"Built-in Audio Analog Stereo", "HDA Intel PCH", "pulse", "2.1", "raum-1", 60};
  t.StoredAt = UtcNowText();
  return t;
}

void BM_StoreRunSqlite(benchmark::State& state) {
  const auto dir = Folder("store");
  auto db = SqliteConnection::Open((dir / "archive.sqlite").string());
  Archive archive(*db);
  int32_t n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const ArchivedTest t = Run("Müller", "Jörg " + std::to_string(n % 50), {1958, 3, 14}, n, 300);
    ++n;
    state.ResumeTiming();
    archive.Store(t);
  }
  db.reset();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StoreRunSqlite)->Unit(benchmark::kMillisecond)->Iterations(200);

// 100 last names × 100 first names, ten tests each; made once for the search benchmarks.
struct BigArchive {
  BigArchive() : dir(Folder("search")) {
    db = SqliteConnection::Open((dir / "archive.sqlite").string());
    archive = std::make_unique<Archive>(*db);
    // Made quickly; searched as the program finds it.
    db->ExecuteScript("PRAGMA synchronous = OFF");
    for (int32_t l = 0; l < 100; ++l)
      for (int32_t f = 0; f < 100; ++f)
        for (int32_t k = 0; k < 10; ++k)
          archive->Store(Run("Nachname" + std::to_string(l), "Vorname" + std::to_string(f), {1950 + f % 50, 1 + l % 12, 1 + f % 28},
                             k * 365 + l, 0));
    db->ExecuteScript("PRAGMA synchronous = FULL");
  }
  ~BigArchive() {
    archive.reset();
    db.reset();
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
  std::unique_ptr<SqliteConnection> db;
  std::unique_ptr<Archive> archive;
};

BigArchive& Big() {
  static BigArchive big;
  return big;
}

void Search(benchmark::State& state, const std::string& text) {
  Archive& a = *Big().archive;
  if (a.TestCount() != 100000) state.SkipWithError("the archive was not built");
  for (auto _ : state) {
    const auto persons = a.SearchPersons(text);
    if (!persons.empty()) {
      benchmark::DoNotOptimize(a.TestsOfPerson(persons.front().Id));
      benchmark::DoNotOptimize(a.MarkedBaseline(persons.front().Id));
      benchmark::DoNotOptimize(a.SexOf(persons.front().Id));
    }
    benchmark::DoNotOptimize(persons);
  }
}

// One person by name and date of birth; a name shared by 100 persons; everyone (the window's
// first view, its 500 rows).
void BM_ArchiveSearchOnePerson(benchmark::State& state) { Search(state, "nachname42 vorname7 1957"); }
void BM_ArchiveSearchHundred(benchmark::State& state) { Search(state, "nachname42"); }
void BM_ArchiveSearchEveryone(benchmark::State& state) { Search(state, ""); }
BENCHMARK(BM_ArchiveSearchOnePerson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArchiveSearchHundred)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArchiveSearchEveryone)->Unit(benchmark::kMillisecond);

}  // namespace

#endif
