// The archive over a database connection: store a test whole in one transaction, read one back,
// list and search, and write notes beside the records, which never change. The local file's
// outbox lives here too.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive_record.h"
#include "archive/sql.h"

namespace sonavel {

struct OutboxEntry {
  Uuid TestId;
  std::string Server;
  std::string QueuedAt;
};

class Archive {
 public:
  // The connection must outlive the archive. Creates or migrates the schema.
  explicit Archive(SqlConnection& db);

  SqlConnection& Connection() { return db_; }

  // Stores the test, its person (when new), its audiogram slots, calibration, presentations and
  // reliability in one transaction. False when a test with this id is there already (it stays
  // as it was): storing the same test twice keeps one record.
  bool Store(const ArchivedTest& test);
  // The same, and the test goes into the outbox, in the same transaction.
  void StoreForLater(const ArchivedTest& test, const std::string& server);
  std::optional<ArchivedTest> Read(const Uuid& id);

  // The newest tests first.
  std::vector<TestSummary> ListTests(int32_t limit = 1000);
  // Persons whose names, reference number or date of birth (dd.mm.yyyy or yyyy-mm-dd) hold
  // every word of `text` (without regard to case), by name.
  std::vector<PersonSummary> SearchPersons(const std::string& text, int32_t limit = 500);
  std::optional<PersonSummary> Person(const Uuid& id);
  // A person's tests, the earliest first.
  std::vector<TestSummary> TestsOfPerson(const Uuid& person);
  int64_t TestCount();

  void AddNote(const ArchiveNote& note);
  // The latest note of a kind on a person.
  std::optional<std::string> LatestNote(const Uuid& person, NoteKind kind);
  std::vector<ArchiveNote> NotesOfTest(const Uuid& test);
  // The baseline the user marked (the latest such note; none when it was taken back).
  std::optional<Uuid> MarkedBaseline(const Uuid& person);
  PersonSex SexOf(const Uuid& person);

  // The local file's outbox.
  void Enqueue(const Uuid& test, const std::string& server);
  std::vector<OutboxEntry> Outbox();
  void Dequeue(const Uuid& test);

 private:
  bool StoreRows(const ArchivedTest& test);

  SqlConnection& db_;
};

// A test written as a note's author: the workstation and the time.
ArchiveNote MakeNote(const Uuid& person, std::optional<Uuid> test, NoteKind kind, std::string value,
                     const std::string& workstation);

}  // namespace sonavel
