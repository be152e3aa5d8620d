#include "archive/schema.h"

namespace sonavel {

namespace {

// Version 1. Identifiers are UUIDs as text; dates and times are ISO 8601 texts (local time of
// the test, UTC for the moments the archive writes), which sort as they read. Nothing is ever
// updated: a note is a row of its own, and the latest note of a kind counts.
const std::vector<std::string> Version1 = {
    "CREATE TABLE persons ("
    " id TEXT PRIMARY KEY,"
    " last_name TEXT NOT NULL, first_name TEXT NOT NULL, reference_number TEXT NOT NULL,"
    " date_of_birth TEXT NOT NULL,"
    " search_text TEXT NOT NULL,"
    " created_at TEXT NOT NULL, workstation TEXT NOT NULL)",
    "CREATE INDEX persons_name ON persons (last_name, first_name)",

    "CREATE TABLE tests ("
    " id TEXT PRIMARY KEY,"
    " person_id TEXT NOT NULL REFERENCES persons (id),"
    " origin TEXT NOT NULL,"
    " retest_of TEXT,"
    " tested_at TEXT NOT NULL,"
    " utc_offset INTEGER,"
    " test_date_stamp TEXT NOT NULL, test_time_stamp TEXT NOT NULL,"
    " last_name TEXT NOT NULL, first_name TEXT NOT NULL, reference_number TEXT NOT NULL,"
    " organisation TEXT NOT NULL, date_of_birth TEXT NOT NULL, comment TEXT NOT NULL,"
    " date_format TEXT NOT NULL,"
    " beep_time TEXT NOT NULL, pause_time TEXT NOT NULL, level_step TEXT NOT NULL,"
    " level_start TEXT NOT NULL, test_time TEXT NOT NULL, reversals TEXT NOT NULL,"
    " reject_first INTEGER NOT NULL,"
    " frequencies TEXT NOT NULL, selected_slots TEXT NOT NULL,"
    " pta_left {real}, pta_right {real}, grade TEXT NOT NULL,"
    " has_run INTEGER NOT NULL, catch_trials_on INTEGER NOT NULL,"
    " verdict TEXT NOT NULL,"
    " catch_trials INTEGER, catch_trial_responses INTEGER, false_alarm_rate {real},"
    " held_at_onset INTEGER, too_fast INTEGER, response_time_spread {real},"
    " repeat_deviation INTEGER, slots_over_spread INTEGER,"
    " has_calibration INTEGER NOT NULL,"
    " cal_person TEXT NOT NULL, cal_headphones TEXT NOT NULL, cal_soundcard TEXT NOT NULL,"
    " cal_comment TEXT NOT NULL, cal_date TEXT NOT NULL, cal_time TEXT NOT NULL,"
    " cal_sha256 TEXT NOT NULL,"
    " output_device TEXT NOT NULL, mixer_device TEXT NOT NULL, sound_server TEXT NOT NULL,"
    " program_version TEXT NOT NULL, workstation TEXT NOT NULL,"
    " stored_at TEXT NOT NULL, source_sha256 TEXT NOT NULL)",
    "CREATE INDEX tests_person ON tests (person_id, tested_at)",
    "CREATE INDEX tests_tested_at ON tests (tested_at)",

    // Every slot of the audiogram record as it stands, also the entries beyond the count, so that
    // the audiogram file comes back byte for byte.
    "CREATE TABLE test_slots ("
    " test_id TEXT NOT NULL REFERENCES tests (id),"
    " ear INTEGER NOT NULL, record_slot INTEGER NOT NULL,"
    " frequency INTEGER NOT NULL, threshold INTEGER NOT NULL,"
    " reversal_count INTEGER NOT NULL, spread INTEGER NOT NULL,"
    " entries TEXT NOT NULL,"
    " PRIMARY KEY (test_id, ear, record_slot))",

    "CREATE TABLE test_calibration ("
    " test_id TEXT NOT NULL REFERENCES tests (id),"
    " ear INTEGER NOT NULL, frequency_slot INTEGER NOT NULL,"
    " wave_level INTEGER NOT NULL, master_level INTEGER NOT NULL, gain_level INTEGER NOT NULL,"
    " reserved INTEGER NOT NULL, level_offset {real} NOT NULL,"
    " PRIMARY KEY (test_id, ear, frequency_slot))",

    "CREATE TABLE presentations ("
    " test_id TEXT NOT NULL REFERENCES tests (id),"
    " seq INTEGER NOT NULL,"
    " ear INTEGER NOT NULL, frequency_slot INTEGER NOT NULL, frequency INTEGER NOT NULL,"
    " level_hl {real} NOT NULL, pass INTEGER NOT NULL,"
    " catch_trial INTEGER NOT NULL, held_at_onset INTEGER NOT NULL, heard INTEGER NOT NULL,"
    " response_ms INTEGER NOT NULL, interrupted INTEGER NOT NULL,"
    " PRIMARY KEY (test_id, seq))",

    "CREATE TABLE reliability_reasons ("
    " test_id TEXT NOT NULL REFERENCES tests (id), seq INTEGER NOT NULL, reason TEXT NOT NULL,"
    " PRIMARY KEY (test_id, seq))",

    "CREATE TABLE cross_hearing ("
    " test_id TEXT NOT NULL REFERENCES tests (id), seq INTEGER NOT NULL,"
    " ear INTEGER NOT NULL, frequency INTEGER NOT NULL,"
    " PRIMARY KEY (test_id, seq))",

    "CREATE TABLE notes ("
    " id TEXT PRIMARY KEY,"
    " person_id TEXT NOT NULL REFERENCES persons (id),"
    " test_id TEXT REFERENCES tests (id),"
    " kind TEXT NOT NULL, value TEXT NOT NULL,"
    " written_at TEXT NOT NULL, workstation TEXT NOT NULL)",
    "CREATE INDEX notes_person ON notes (person_id, kind, written_at)",

    // The local file's outbox: tests kept here while the practice's server could not be reached.
    "CREATE TABLE outbox ("
    " test_id TEXT PRIMARY KEY REFERENCES tests (id),"
    " server TEXT NOT NULL, queued_at TEXT NOT NULL)",
};

}  // namespace

const std::vector<SchemaMigration>& ArchiveMigrations() {
  static const std::vector<SchemaMigration> migrations = {{1, Version1}};
  return migrations;
}

std::string ForDialect(const std::string& statement, SqlDialect dialect) {
  std::string out = statement;
  const std::string real = dialect == SqlDialect::Postgres ? "DOUBLE PRECISION" : "REAL";
  for (size_t at = out.find("{real}"); at != std::string::npos; at = out.find("{real}", at + real.size()))
    out.replace(at, 6, real);
  return out;
}

int32_t SchemaVersionOf(SqlConnection& db) {
  const std::string probe = db.Dialect() == SqlDialect::Postgres
                                ? "SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = "
                                  "current_schema() AND table_name = 'archive_schema'"
                                : "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'archive_schema'";
  if (db.Query(probe).at(0).Int(0) == 0) return 0;
  const SqlRows rows = db.Query("SELECT MAX(version) FROM archive_schema");
  return rows.empty() || rows[0].IsNull(0) ? 0 : static_cast<int32_t>(rows[0].Int(0));
}

int32_t EnsureSchema(SqlConnection& db, const std::vector<SchemaMigration>& migrations) {
  const int32_t newest = migrations.empty() ? 0 : migrations.back().Version;
  // Most starts find the schema as it should be: no write lock for them.
  const int32_t seen = SchemaVersionOf(db);
  if (seen == newest) return seen;
  SqlTransaction tx(db);
  if (db.Dialect() == SqlDialect::Postgres) {
    // Two workstations creating the tables at once wait for each other here.
    db.Query("SELECT pg_advisory_xact_lock(7411020)");
  }
  const int32_t before = SchemaVersionOf(db);
  if (before > newest)
    throw ArchiveError(ArchiveFault::Refused, "Das Archiv " + db.Describe() + " hat die Fassung " +
                                                  std::to_string(before) + ", dieses Programm kennt nur Fassung " +
                                                  std::to_string(newest) + ". Bitte das Programm aktualisieren.");
  if (before == 0) db.Execute("CREATE TABLE IF NOT EXISTS archive_schema (version INTEGER NOT NULL)");
  for (const SchemaMigration& m : migrations) {
    if (m.Version <= before) continue;
    for (const std::string& s : m.Statements) db.Execute(ForDialect(s, db.Dialect()));
    db.Execute("INSERT INTO archive_schema (version) VALUES ($1)", {int64_t{m.Version}});
  }
  tx.Commit();
  return before;
}

}  // namespace sonavel
