// A practice's archive on a PostgreSQL server through libpq: a connection string (URI or
// keyword form); the password comes only from libpq's own ways (~/.pgpass, PGPASSFILE, a
// service file, the environment), never from the program's settings.
#pragma once

#include <memory>
#include <string>

#include "archive/sql.h"

struct pg_conn;

namespace sonavel {

class PostgresConnection : public SqlConnection {
 public:
  // Connects (within 5 s unless the string sets connect_timeout). Throws ArchiveError
  // (Unreachable) with libpq's reason.
  static std::unique_ptr<PostgresConnection> Open(const std::string& connection);
  ~PostgresConnection() override;

  SqlDialect Dialect() const override { return SqlDialect::Postgres; }
  std::string Describe() const override;
  void ExecuteScript(const std::string& sql) override;
  int64_t Execute(const std::string& sql, const std::vector<SqlValue>& params) override;
  SqlRows Query(const std::string& sql, const std::vector<SqlValue>& params) override;
  void Begin() override;
  void Commit() override;
  void Rollback() override;

 private:
  friend bool CreatePostgresDatabase(const std::string& connection, const std::string& owner);
  PostgresConnection(pg_conn* conn, std::string display);
  SqlRows Run(const std::string& sql, const std::vector<SqlValue>& params, int64_t* changed);

  pg_conn* conn_;
  std::string display_;
};

// Whether libpq reads the connection string (and finds a password in it).
bool PostgresConnectionValid(const std::string& connection, std::string* error);

// Creates the database the connection string names when it does not exist (connecting to the
// server's maintenance database "postgres" with the same settings), owned by `owner` when one is
// given (the role is created, without a password, when it does not exist). True when it was
// created. Throws ArchiveError.
bool CreatePostgresDatabase(const std::string& connection, const std::string& owner);

}  // namespace sonavel
