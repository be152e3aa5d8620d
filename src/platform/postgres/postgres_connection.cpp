#include "platform/postgres/postgres_connection.h"

#include <libpq-fe.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "archive/archive_keeper.h"

namespace sonavel {

namespace {

std::string TrimMessage(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  for (char& c : s)
    if (c == '\n') c = ' ';
  return s;
}

// Connects with the user's string over the program's defaults (a short connect timeout, the
// application's name): the string's own settings win, being read after them.
pg_conn* Connect(const std::string& connection, const char* dbnameOverride = nullptr) {
  std::vector<const char*> keys = {"connect_timeout", "application_name", "dbname"};
  std::vector<const char*> values = {"5", "Sonavel", connection.c_str()};
  if (dbnameOverride) {
    keys.push_back("dbname");
    values.push_back(dbnameOverride);
  }
  keys.push_back(nullptr);
  values.push_back(nullptr);
  return PQconnectdbParams(keys.data(), values.data(), 1);
}

void IgnoreNotice(void*, const char*) {}

std::string Quoted(const std::string& identifier) {
  std::string out = "\"";
  for (char c : identifier) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

}  // namespace

std::unique_ptr<PostgresConnection> PostgresConnection::Open(const std::string& connection) {
  const std::string display = "„" + ConnectionForDisplay(connection) + "“";
  pg_conn* conn = Connect(connection);
  if (!conn || PQstatus(conn) != CONNECTION_OK) {
    const std::string why = conn ? TrimMessage(PQerrorMessage(conn)) : "libpq: kein Speicher";
    PQfinish(conn);
    throw ArchiveError(ArchiveFault::Unreachable, "Der Archivserver " + display + " ist nicht erreichbar (" + why + ").");
  }
  PQsetNoticeProcessor(conn, IgnoreNotice, nullptr);
  PQsetClientEncoding(conn, "UTF8");
  return std::unique_ptr<PostgresConnection>(new PostgresConnection(conn, display));
}

PostgresConnection::PostgresConnection(pg_conn* conn, std::string display) : conn_(conn), display_(std::move(display)) {}

PostgresConnection::~PostgresConnection() { PQfinish(conn_); }

std::string PostgresConnection::Describe() const { return display_; }

SqlRows PostgresConnection::Run(const std::string& sql, const std::vector<SqlValue>& params, int64_t* changed) {
  std::vector<std::string> texts(params.size());
  std::vector<const char*> values(params.size(), nullptr);
  for (size_t i = 0; i < params.size(); ++i) {
    const SqlValue& v = params[i];
    if (const auto* n = std::get_if<int64_t>(&v)) {
      texts[i] = std::to_string(*n);
    } else if (const auto* d = std::get_if<double>(&v)) {
      char buf[40];
      // Seventeen digits give the same double back.
      std::snprintf(buf, sizeof buf, "%.17g", *d);
      texts[i] = buf;
    } else if (const auto* s = std::get_if<std::string>(&v)) {
      texts[i] = *s;
    } else {
      continue;
    }
    values[i] = texts[i].c_str();
  }
  PGresult* res = PQexecParams(conn_, sql.c_str(), static_cast<int>(params.size()), nullptr, values.data(), nullptr,
                               nullptr, 0);
  const ExecStatusType status = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    const char* state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    const std::string why = TrimMessage(res ? PQresultErrorMessage(res) : PQerrorMessage(conn_));
    PQclear(res);
    // A connection that broke, or a server shutting down, is a server out of reach.
    const bool lost = PQstatus(conn_) == CONNECTION_BAD || (state && (std::strncmp(state, "08", 2) == 0 ||
                                                                        std::strncmp(state, "57P", 3) == 0));
    if (lost)
      throw ArchiveError(ArchiveFault::Unreachable,
                         "Der Archivserver " + display_ + " ist nicht erreichbar (" + why + ").");
    throw ArchiveError(ArchiveFault::Refused, "Der Archivserver " + display_ + " lehnt ab: " + why);
  }
  SqlRows rows;
  if (status == PGRES_TUPLES_OK) {
    const int n = PQntuples(res), cols = PQnfields(res);
    rows.reserve(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r) {
      SqlRow row;
      for (int c = 0; c < cols; ++c) {
        if (PQgetisnull(res, r, c))
          row.Values.emplace_back(std::monostate{});
        else
          row.Values.emplace_back(std::string(PQgetvalue(res, r, c), static_cast<size_t>(PQgetlength(res, r, c))));
      }
      rows.push_back(std::move(row));
    }
  }
  if (changed) {
    const char* tuples = PQcmdTuples(res);
    *changed = tuples && *tuples ? std::atoll(tuples) : 0;
  }
  PQclear(res);
  return rows;
}

void PostgresConnection::ExecuteScript(const std::string& sql) { Run(sql, {}, nullptr); }

int64_t PostgresConnection::Execute(const std::string& sql, const std::vector<SqlValue>& params) {
  int64_t changed = 0;
  Run(sql, params, &changed);
  return changed;
}

SqlRows PostgresConnection::Query(const std::string& sql, const std::vector<SqlValue>& params) {
  return Run(sql, params, nullptr);
}

void PostgresConnection::Begin() { Run("BEGIN", {}, nullptr); }
void PostgresConnection::Commit() { Run("COMMIT", {}, nullptr); }
void PostgresConnection::Rollback() { Run("ROLLBACK", {}, nullptr); }

bool PostgresConnectionValid(const std::string& connection, std::string* error) {
  char* err = nullptr;
  PQconninfoOption* options = PQconninfoParse(connection.c_str(), &err);
  if (!options) {
    if (error) *error = err ? TrimMessage(err) : "libpq: kein Speicher";
    PQfreemem(err);
    return false;
  }
  PQconninfoFree(options);
  return true;
}

bool CreatePostgresDatabase(const std::string& connection, const std::string& owner) {
  char* err = nullptr;
  PQconninfoOption* options = PQconninfoParse(connection.c_str(), &err);
  if (!options) {
    const std::string why = err ? TrimMessage(err) : "?";
    PQfreemem(err);
    throw ArchiveError(ArchiveFault::Refused, "Verbindungsangabe nicht lesbar: " + why);
  }
  std::string dbname;
  for (PQconninfoOption* o = options; o->keyword; ++o)
    if (std::strcmp(o->keyword, "dbname") == 0 && o->val) dbname = o->val;
  PQconninfoFree(options);
  if (dbname.empty()) throw ArchiveError(ArchiveFault::Refused, "Die Verbindungsangabe nennt keine Datenbank (dbname).");

  // The maintenance database of the same server, with the same user and password sources.
  pg_conn* conn = Connect(connection, "postgres");
  if (!conn || PQstatus(conn) != CONNECTION_OK) {
    const std::string why = conn ? TrimMessage(PQerrorMessage(conn)) : "?";
    PQfinish(conn);
    throw ArchiveError(ArchiveFault::Unreachable, "Der Archivserver ist nicht erreichbar (" + why + ").");
  }
  PQsetNoticeProcessor(conn, IgnoreNotice, nullptr);
  PostgresConnection admin(conn, "„" + ConnectionForDisplay(connection) + "“");
  if (!owner.empty() && admin.Query("SELECT 1 FROM pg_roles WHERE rolname = $1", {owner}).empty())
    admin.Execute("CREATE ROLE " + Quoted(owner) + " LOGIN", {});
  if (!admin.Query("SELECT 1 FROM pg_database WHERE datname = $1", {dbname}).empty()) return false;
  admin.Execute("CREATE DATABASE " + Quoted(dbname) + (owner.empty() ? "" : " OWNER " + Quoted(owner)) +
                    " ENCODING 'UTF8' TEMPLATE template0",
                {});
  return true;
}

}  // namespace sonavel
