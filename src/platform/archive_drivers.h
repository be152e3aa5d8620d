// The archive's drivers put together: the connector that opens the local SQLite file and a
// PostgreSQL server, where the local file lives, the archive the environment or the settings
// choose, and what the machine says of itself (host name, the zone's offset).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "archive/archive_keeper.h"
#include "core/date_time.h"

namespace sonavel {

class PlatformArchiveConnector : public ArchiveConnector {
 public:
  std::unique_ptr<SqlConnection> OpenLocal(const std::string& path) override;
  std::unique_ptr<SqlConnection> OpenServer(const std::string& connection) override;
  bool LocalExists(const std::string& path) override;
};

// $XDG_DATA_HOME/sonavel/archive.sqlite (else ~/.local/share/sonavel/archive.sqlite).
std::string DefaultArchivePath();

// The archive to use: `option` (--archive), else SONAVEL_ARCHIVE, else `settingsChoice` (the
// settings' server, "" for the local file). Throws SonavelError for a text that names no archive.
ArchiveLocation ChosenArchiveLocation(const std::string& option, const std::string& settingsChoice);

// The machine's host name ("" when it has none).
std::string HostName();

// Minutes east of UTC of a local date and time on this machine; nullopt when it cannot tell.
std::optional<int32_t> UtcOffsetOf(const LocalDateTime& local);

}  // namespace sonavel
