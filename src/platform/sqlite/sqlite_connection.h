// The local archive on libsqlite3: one file in WAL mode with synchronous FULL and foreign keys
// on. A file that is no database (or a damaged one) and a file another program holds are
// reported as such and never written.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "archive/sql.h"

struct sqlite3;
struct sqlite3_stmt;

namespace sonavel {

class SqliteConnection : public SqlConnection {
 public:
  // Opens (or creates, with its folder) the file. Throws ArchiveError.
  static std::unique_ptr<SqliteConnection> Open(const std::string& path);
  ~SqliteConnection() override;

  SqlDialect Dialect() const override { return SqlDialect::Sqlite; }
  std::string Describe() const override { return "„" + path_ + "“"; }
  void ExecuteScript(const std::string& sql) override;
  int64_t Execute(const std::string& sql, const std::vector<SqlValue>& params) override;
  SqlRows Query(const std::string& sql, const std::vector<SqlValue>& params) override;
  void Begin() override;
  void Commit() override;
  void Rollback() override;

 private:
  SqliteConnection(sqlite3* db, std::string path);
  sqlite3_stmt* Prepare(const std::string& sql, const std::vector<SqlValue>& params);
  [[noreturn]] void Fail(int code) const;

  sqlite3* db_;
  std::string path_;
  std::map<std::string, sqlite3_stmt*> statements_;
};

}  // namespace sonavel
