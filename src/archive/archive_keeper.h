// The archive as the program, the CLI and the simulator use it: where it is (the local SQLite
// file, or a practice's PostgreSQL server with the local file as its outbox), storing a finished
// test with the one message the user needs, and sending what the outbox holds once the server
// answers again.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "archive/archive.h"
#include "archive/sql.h"

namespace sonavel {

// Where the archive is: "sqlite:PATH", or a libpq connection string ("postgresql://…",
// "postgres://…", or "host=… dbname=…").
struct ArchiveLocation {
  enum class Kind { Local, Server };
  Kind Where = Kind::Local;
  std::string Path;        // Local: the SQLite file ("" for the default one)
  std::string Connection;  // Server: the connection string as given

  bool IsServer() const { return Where == Kind::Server; }
  friend bool operator==(const ArchiveLocation&, const ArchiveLocation&) = default;
};

// Reads `--archive URL`, SONAVEL_ARCHIVE or the settings' choice. An empty text is the default
// local file. Throws SonavelError for a text that names neither kind.
ArchiveLocation ParseArchiveLocation(const std::string& text);
// Whether a connection string carries a password (a "password" keyword or parameter, or one in
// the user part of a URI): the settings never keep one.
bool ConnectionHasPassword(const std::string& connection);
// A connection string as messages show it: a password in it is replaced by "***".
std::string ConnectionForDisplay(const std::string& connection);

// Opens connections; the drivers implement it.
class ArchiveConnector {
 public:
  virtual ~ArchiveConnector() = default;
  // The local file, created with its folder when missing. Throws ArchiveError: Damaged for a
  // file that is no database, Locked for one another program holds; the file stays as it was.
  virtual std::unique_ptr<SqlConnection> OpenLocal(const std::string& path) = 0;
  // Throws ArchiveError: Unreachable when the server does not answer.
  virtual std::unique_ptr<SqlConnection> OpenServer(const std::string& connection) = 0;
  // Whether the local file is there (a start opens none that is not: the first test makes it).
  virtual bool LocalExists(const std::string& path) = 0;
};

enum class StoreOutcome {
  Stored,     // in the archive
  Queued,     // the server could not be reached: in the local file's outbox
  NotStored,  // neither: the message says why
};

struct StoreResult {
  StoreOutcome Outcome = StoreOutcome::Stored;
  std::string Message;  // what the user is told; empty when all went well
};

struct OutboxResult {
  int32_t Sent = 0;
  int32_t Left = 0;
  std::string Message;  // why some are left; empty when the outbox is empty now
};

class ArchiveKeeper {
 public:
  // `localPath`: the local file, which is also the outbox of a server.
  ArchiveKeeper(ArchiveConnector& connector, ArchiveLocation location, std::string localPath);

  const ArchiveLocation& Location() const { return location_; }
  const std::string& LocalPath() const { return localPath_; }
  // The archive named in messages: the file or the server (without a password).
  std::string Describe() const;

  // The archive to read and write (opened, and its schema made, at the first use). Throws
  // ArchiveError with a message for the user.
  Archive& Primary();
  // The local file (for a server: the outbox). Throws ArchiveError.
  Archive& Local();

  // Keeps a finished test. On a server that cannot be reached, the test goes into the local
  // file's outbox (and is said so); a local file that is damaged or locked is said and left as
  // it is.
  StoreResult Store(const ArchivedTest& test);

  // Sends what the outbox holds to the server, each test in its own transaction, and takes it
  // out of the outbox only after the server committed it (a test the server has already counts
  // as sent). Nothing to do for the local archive.
  OutboxResult SendOutbox();

  // Closes the connections; the next use opens them again (after the server came back).
  void Reset();
  bool LocalFileExists() { return connector_.LocalExists(localPath_); }

 private:
  Archive& Open(std::unique_ptr<SqlConnection>& connection, std::unique_ptr<Archive>& archive, bool server);

  ArchiveConnector& connector_;
  ArchiveLocation location_;
  std::string localPath_;
  std::unique_ptr<SqlConnection> localConnection_, serverConnection_;
  std::unique_ptr<Archive> local_, server_;
};

}  // namespace sonavel
