// The archive as the CLI's commands open it: --archive URL, else SONAVEL_ARCHIVE, else the local
// file; what the machine says of itself for the tests it keeps. Only with the platform's drivers.
#pragma once

#ifdef SONAVEL_HAVE_PLATFORM

#include <memory>
#include <string>

#include "archive/archive_keeper.h"
#include "cli/cli.h"
#include "platform/archive_drivers.h"

namespace sonavel::cli {

constexpr const char* ArchiveOptionHelp =
    "  --archive URL         sqlite:PATH or a PostgreSQL connection string (postgresql://…);\n"
    "                        default: SONAVEL_ARCHIVE, else the local archive\n"
    "                        ($XDG_DATA_HOME/sonavel/archive.sqlite). A password comes from\n"
    "                        ~/.pgpass, PGPASSFILE or a service file.\n";

class CliArchive {
 public:
  // Throws UsageError for an --archive that names no archive.
  explicit CliArchive(const Options& options);
  ArchiveKeeper& Keeper() { return *keeper_; }
  // The archive to read and write; an archive that cannot be used is a RunError.
  Archive& Primary();
  // Sends the outbox first, as every archive command does; what is left is said on `err`.
  void SendOutbox(std::ostream& err);

 private:
  PlatformArchiveConnector connector_;
  std::unique_ptr<ArchiveKeeper> keeper_;
};

// The program's version, the host name and the sound system ("sim" for the simulator).
RunEnvironment CliEnvironment(const std::string& soundServer);

}  // namespace sonavel::cli

#endif
