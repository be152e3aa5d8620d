// What the archive needs of a database: statements with numbered parameters ($1, $2, ...),
// rows of plain values and transactions. The SQLite and PostgreSQL drivers implement it; the
// archive's rules, its schema and its statements are written once, above it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "core/error.h"

namespace sonavel {

enum class SqlDialect { Sqlite, Postgres };

// NULL, a whole number, a double or a text (UTF-8).
using SqlValue = std::variant<std::monostate, int64_t, double, std::string>;

struct SqlRow {
  std::vector<SqlValue> Values;

  bool IsNull(size_t i) const { return std::holds_alternative<std::monostate>(Values.at(i)); }
  // A whole number, also from a text or a double the database handed back for one; 0 for NULL.
  int64_t Int(size_t i) const;
  double Real(size_t i) const;
  // A text; a number as its decimal text; "" for NULL.
  std::string Text(size_t i) const;
};
using SqlRows = std::vector<SqlRow>;

// Why the archive could not be used.
enum class ArchiveFault {
  Unreachable,  // the server did not answer (or refused the connection)
  Damaged,      // the local file is no database, or a damaged one
  Locked,       // another program holds the local file
  Refused,      // the database refused the statement (rights, a newer schema, a constraint)
  Other,
};

class ArchiveError : public SonavelError {
 public:
  ArchiveError(ArchiveFault fault, const std::string& message) : SonavelError(message, MessageIcon::Error), fault_(fault) {}
  ArchiveFault Fault() const { return fault_; }

 private:
  ArchiveFault fault_;
};

class SqlConnection {
 public:
  virtual ~SqlConnection() = default;

  virtual SqlDialect Dialect() const = 0;
  // Where the connection goes, for messages: the file, or the server without any password.
  virtual std::string Describe() const = 0;

  // Statements without parameters, separated by ";".
  virtual void ExecuteScript(const std::string& sql) = 0;
  // One statement; the number of rows it changed.
  virtual int64_t Execute(const std::string& sql, const std::vector<SqlValue>& params = {}) = 0;
  virtual SqlRows Query(const std::string& sql, const std::vector<SqlValue>& params = {}) = 0;

  // A transaction that takes the write lock at once (SQLite: BEGIN IMMEDIATE), so that two
  // writers never deadlock half-way.
  virtual void Begin() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
};

// Begin at construction; rolled back at destruction unless committed.
class SqlTransaction {
 public:
  explicit SqlTransaction(SqlConnection& c) : c_(c) { c_.Begin(); }
  ~SqlTransaction() {
    if (!done_) {
      try {
        c_.Rollback();
      } catch (...) {
        // The connection is gone; the database drops the transaction itself.
      }
    }
  }
  SqlTransaction(const SqlTransaction&) = delete;
  SqlTransaction& operator=(const SqlTransaction&) = delete;
  void Commit() {
    c_.Commit();
    done_ = true;
  }

 private:
  SqlConnection& c_;
  bool done_ = false;
};

}  // namespace sonavel
