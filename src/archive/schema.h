// The archive's schema, in one place: its tables as statements of both databases, a version and
// the migrations that bring an older archive up to it. The local SQLite file and a practice's
// PostgreSQL server hold the same tables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/sql.h"

namespace sonavel {

// One step from version - 1 to version. `{real}` in a statement is the dialect's 64-bit float
// type.
struct SchemaMigration {
  int32_t Version = 0;
  std::vector<std::string> Statements;
};

// The program's migrations, oldest first; the last one's version is ArchiveSchemaVersion.
const std::vector<SchemaMigration>& ArchiveMigrations();
constexpr int32_t ArchiveSchemaVersion = 1;

// A statement of a migration as the dialect writes it.
std::string ForDialect(const std::string& statement, SqlDialect dialect);

// Creates the schema in an empty database and applies what migrations a database lacks, in one
// transaction (two workstations starting at once wait for each other). Returns the version the
// database had before. An archive written by a newer program (a version beyond the last
// migration) is refused with an ArchiveError: this program would not know its tables.
int32_t EnsureSchema(SqlConnection& db, const std::vector<SchemaMigration>& migrations = ArchiveMigrations());

// The version a database has; 0 for one without the archive's tables.
int32_t SchemaVersionOf(SqlConnection& db);

}  // namespace sonavel
