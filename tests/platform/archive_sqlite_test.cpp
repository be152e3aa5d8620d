#include <gtest/gtest.h>

#include <filesystem>

#include "archive/archive.h"
#include "archive/archive_fixture.h"
#include "archive/archive_keeper.h"
#include "archive/schema.h"
#include "cli/cli_test_support.h"
#include "files/atomic_file.h"
#include "files/audiogram_file.h"
#include "platform/archive_drivers.h"
#include "platform/sqlite/sqlite_connection.h"
#include "test_data.h"

namespace sonavel {
namespace {

// A test kept in the file comes back whole, and its audiogram file is the bytes Save writes.
TEST(SqliteArchive, StoresATestWholeAndGivesTheFileBack) {
  test::TempDir dir;
  auto db = SqliteConnection::Open(dir.File("sub/folder/archive.sqlite"));
  Archive archive(*db);
  const ArchivedTest t = test::SampleTest();
  ASSERT_TRUE(archive.Store(t));
  const std::optional<ArchivedTest> back = archive.Read(t.Id);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, t);
  const RegionalFormat regional = RegionalDeDe();
  EXPECT_EQ(AudiogramFileOfTest(*back, regional), AudiogramFileBytes(t.Audiogram, t.Personal, regional));
  // Written on a desktop that writes dates otherwise, the file still carries the date as Save
  // wrote it then.
  EXPECT_EQ(AudiogramFileOfTest(*back, RegionalEnUs()), AudiogramFileBytes(t.Audiogram, t.Personal, regional));

  // The same test again is one record; a second test of the same person joins the person.
  EXPECT_FALSE(archive.Store(t));
  EXPECT_TRUE(archive.Store(test::SampleTest(1)));
  EXPECT_EQ(archive.TestCount(), 2);
  const auto persons = archive.SearchPersons("müll 1958");
  ASSERT_EQ(persons.size(), 1u);
  EXPECT_EQ(persons[0].Tests, 2);
  EXPECT_EQ(persons[0].LastName, "Müller");
  EXPECT_TRUE(archive.SearchPersons("MÜLLER 14.03.1958").size() == 1);
  EXPECT_TRUE(archive.SearchPersons("2026-0142").size() == 1);
  EXPECT_TRUE(archive.SearchPersons("Schmidt").empty());
  EXPECT_TRUE(archive.SearchPersons("%").empty());  // the user's % is a character, not a wildcard
  const auto tests = archive.TestsOfPerson(t.PersonId);
  ASSERT_EQ(tests.size(), 2u);
  EXPECT_EQ(tests[0].Id, t.Id);  // the earliest first
  EXPECT_EQ(tests[0].Verdict, "fraglich");
  EXPECT_EQ(archive.ListTests().front().Id, tests[1].Id);  // the newest first

  // A minimal test: no run, no calibration.
  ArchivedTest bare = test::SampleTest(2, "Schmidt");
  bare.Run.reset();
  bare.RunReliability.reset();
  bare.Calibration.reset();
  bare.Environment.UtcOffsetMinutes.reset();
  ASSERT_TRUE(archive.Store(bare));
  EXPECT_EQ(*archive.Read(bare.Id), bare);
}

// Notes are rows of their own: the latest baseline mark and sex count, a record never changes.
TEST(SqliteArchive, NotesBesideRecords) {
  test::TempDir dir;
  auto db = SqliteConnection::Open(dir.File("a.sqlite"));
  Archive archive(*db);
  const ArchivedTest t = test::SampleTest();
  archive.Store(t);
  EXPECT_FALSE(archive.MarkedBaseline(t.PersonId));
  EXPECT_EQ(archive.SexOf(t.PersonId), PersonSex::Unknown);
  archive.AddNote(MakeNote(t.PersonId, t.Id, NoteKind::Baseline, t.Id.Text(), "raum-1"));
  archive.AddNote(MakeNote(t.PersonId, std::nullopt, NoteKind::Sex, "f", "raum-1"));
  archive.AddNote(MakeNote(t.PersonId, std::nullopt, NoteKind::Sex, "m", "raum-2"));
  EXPECT_EQ(archive.MarkedBaseline(t.PersonId), t.Id);
  EXPECT_EQ(archive.SexOf(t.PersonId), PersonSex::Male);
  archive.AddNote(MakeNote(t.PersonId, t.Id, NoteKind::Baseline, "", "raum-1"));
  EXPECT_FALSE(archive.MarkedBaseline(t.PersonId));
  EXPECT_EQ(archive.NotesOfTest(t.Id).size(), 2u);
  EXPECT_EQ(*archive.Read(t.Id), t);
}

// The schema has a version: an empty file gets the program's tables, an archive of a newer
// program is refused, and an older one goes through the migrations it lacks.
TEST(SqliteArchive, SchemaVersionAndMigrations) {
  test::TempDir dir;
  auto db = SqliteConnection::Open(dir.File("a.sqlite"));
  EXPECT_EQ(SchemaVersionOf(*db), 0);
  EXPECT_EQ(EnsureSchema(*db), 0);
  EXPECT_EQ(SchemaVersionOf(*db), ArchiveSchemaVersion);
  EXPECT_EQ(EnsureSchema(*db), ArchiveSchemaVersion);

  std::vector<SchemaMigration> later = ArchiveMigrations();
  later.push_back({ArchiveSchemaVersion + 1, {"ALTER TABLE tests ADD COLUMN remark TEXT"}});
  EXPECT_EQ(EnsureSchema(*db, later), ArchiveSchemaVersion);
  EXPECT_EQ(SchemaVersionOf(*db), ArchiveSchemaVersion + 1);
  db->Execute("SELECT remark FROM tests", {});
  try {
    EnsureSchema(*db);
    FAIL() << "an archive of a newer program was taken";
  } catch (const ArchiveError& e) {
    EXPECT_EQ(e.Fault(), ArchiveFault::Refused);
    EXPECT_NE(std::string(e.what()).find("Fassung 2"), std::string::npos) << e.what();
  }
}

// A file that is no database: its message, the program goes on, and the file keeps its bytes.
TEST(SqliteArchive, DamagedFileIsSaidAndLeftAsItWas) {
  test::TempDir dir;
  const std::string path = dir.File("archive.sqlite");
  std::string bytes = "SQLite format 3";  // a header cut short, and then something else
  bytes += std::string(4096, '\x5a');
  WriteWholeFile(path, bytes);
  PlatformArchiveConnector connector;
  ArchiveKeeper keeper(connector, {}, path);
  const StoreResult r = keeper.Store(test::SampleTest());
  EXPECT_EQ(r.Outcome, StoreOutcome::NotStored);
  EXPECT_NE(r.Message.find("ist beschädigt oder keine Archivdatei"), std::string::npos) << r.Message;
  EXPECT_NE(r.Message.find(path), std::string::npos);
  try {
    keeper.Primary();
    FAIL();
  } catch (const ArchiveError& e) {
    EXPECT_EQ(e.Fault(), ArchiveFault::Damaged);
  }
  EXPECT_EQ(test::ReadBytes(path), bytes);
}

// A server that does not answer: the test goes into the local file's outbox, is said so, and
// stays there until a server takes it.
TEST(SqliteArchive, UnreachableServerFillsTheOutbox) {
  test::TempDir dir;
  PlatformArchiveConnector connector;
  // A socket folder without a server: refused at once.
  ArchiveLocation server = ParseArchiveLocation("postgresql:///sonavel?host=" + dir.Path().string() +
                                                "&connect_timeout=2");
  ArchiveKeeper keeper(connector, server, dir.File("local.sqlite"));
  const ArchivedTest t = test::SampleTest();
  const StoreResult r = keeper.Store(t);
  EXPECT_EQ(r.Outcome, StoreOutcome::Queued);
  EXPECT_NE(r.Message.find("nicht erreichbar"), std::string::npos) << r.Message;
  EXPECT_NE(r.Message.find("vorgemerkt"), std::string::npos) << r.Message;
  ASSERT_EQ(keeper.Local().Outbox().size(), 1u);
  EXPECT_EQ(*keeper.Local().Read(t.Id), t);
  const OutboxResult sent = keeper.SendOutbox();
  EXPECT_EQ(sent.Sent, 0);
  EXPECT_EQ(sent.Left, 1);
  EXPECT_EQ(keeper.Local().Outbox().size(), 1u);
}

}  // namespace
}  // namespace sonavel
