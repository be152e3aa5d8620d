#include "platform/sqlite/sqlite_connection.h"

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

namespace sonavel {

namespace {

// How long a writer waits for another (a workstation's second program, a CLI command) before
// the file counts as locked.
constexpr int BusyTimeoutMs = 5000;

[[noreturn]] void Throw(int code, const std::string& path, const std::string& detail) {
  switch (code & 0xFF) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      throw ArchiveError(ArchiveFault::Damaged, "Das Archiv „" + path + "“ ist beschädigt oder keine Archivdatei (" +
                                                    detail + "). Die Datei bleibt, wie sie ist.");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      throw ArchiveError(ArchiveFault::Locked,
                         "Das Archiv „" + path + "“ ist von einem anderen Programm gesperrt (" + detail + ").");
    case SQLITE_CONSTRAINT:
      throw ArchiveError(ArchiveFault::Refused, "Das Archiv „" + path + "“ lehnt den Eintrag ab (" + detail + ").");
    default:
      throw ArchiveError(ArchiveFault::Other, "Das Archiv „" + path + "“ kann nicht benutzt werden (" + detail + ").");
  }
}

}  // namespace

std::unique_ptr<SqliteConnection> SqliteConnection::Open(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
  if (rc != SQLITE_OK) {
    const std::string detail = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    Throw(rc, path, detail);
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, BusyTimeoutMs);
  std::unique_ptr<SqliteConnection> c(new SqliteConnection(db, path));
  // Reading the schema first: a file that is no database says so here, before anything could
  // be written to it.
  c->Query("SELECT COUNT(*) FROM sqlite_master", {});
  const SqlRows mode = c->Query("PRAGMA journal_mode = WAL", {});
  if (mode.empty() || mode[0].Text(0) != "wal")
    Throw(SQLITE_BUSY, path, "journal_mode WAL: " + (mode.empty() ? std::string("?") : mode[0].Text(0)));
  c->ExecuteScript("PRAGMA synchronous = FULL; PRAGMA foreign_keys = ON");
  return c;
}

SqliteConnection::SqliteConnection(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}

SqliteConnection::~SqliteConnection() {
  for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
  sqlite3_close(db_);
}

void SqliteConnection::Fail(int code) const { Throw(code, path_, sqlite3_errmsg(db_)); }

void SqliteConnection::ExecuteScript(const std::string& sql) {
  const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) Fail(rc);
}

sqlite3_stmt* SqliteConnection::Prepare(const std::string& sql, const std::vector<SqlValue>& params) {
  sqlite3_stmt* stmt = nullptr;
  if (auto it = statements_.find(sql); it != statements_.end()) {
    stmt = it->second;
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  } else {
    const int rc = sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) Fail(rc);
    statements_[sql] = stmt;
  }
  for (size_t i = 0; i < params.size(); ++i) {
    // Parameters are written $1, $2, ... as PostgreSQL writes them; SQLite names them so.
    const int index = sqlite3_bind_parameter_index(stmt, ("$" + std::to_string(i + 1)).c_str());
    if (index == 0) continue;
    const SqlValue& v = params[i];
    int rc = SQLITE_OK;
    if (const auto* n = std::get_if<int64_t>(&v))
      rc = sqlite3_bind_int64(stmt, index, *n);
    else if (const auto* d = std::get_if<double>(&v))
      rc = sqlite3_bind_double(stmt, index, *d);
    else if (const auto* s = std::get_if<std::string>(&v))
      rc = sqlite3_bind_text(stmt, index, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
    else
      rc = sqlite3_bind_null(stmt, index);
    if (rc != SQLITE_OK) Fail(rc);
  }
  return stmt;
}

int64_t SqliteConnection::Execute(const std::string& sql, const std::vector<SqlValue>& params) {
  sqlite3_stmt* stmt = Prepare(sql, params);
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
  }
  sqlite3_reset(stmt);
  if (rc != SQLITE_DONE) Fail(rc);
  return sqlite3_changes64(db_);
}

SqlRows SqliteConnection::Query(const std::string& sql, const std::vector<SqlValue>& params) {
  sqlite3_stmt* stmt = Prepare(sql, params);
  SqlRows rows;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    SqlRow row;
    const int n = sqlite3_column_count(stmt);
    for (int i = 0; i < n; ++i) {
      switch (sqlite3_column_type(stmt, i)) {
        case SQLITE_INTEGER: row.Values.emplace_back(static_cast<int64_t>(sqlite3_column_int64(stmt, i))); break;
        case SQLITE_FLOAT: row.Values.emplace_back(sqlite3_column_double(stmt, i)); break;
        case SQLITE_NULL: row.Values.emplace_back(std::monostate{}); break;
        default: {
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
          row.Values.emplace_back(std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(stmt, i))));
        }
      }
    }
    rows.push_back(std::move(row));
  }
  sqlite3_reset(stmt);
  if (rc != SQLITE_DONE) Fail(rc);
  return rows;
}

void SqliteConnection::Begin() { Execute("BEGIN IMMEDIATE", {}); }
void SqliteConnection::Commit() { Execute("COMMIT", {}); }
void SqliteConnection::Rollback() { Execute("ROLLBACK", {}); }

}  // namespace sonavel
