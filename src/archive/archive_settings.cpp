#include "archive/archive_settings.h"

#include "archive/archive_keeper.h"
#include "core/error.h"

namespace sonavel {

std::string ReadArchiveChoice(KeyStore& keys) {
  SettingsRecord s;
  if (const std::unique_ptr<RegistryKey> key = keys.OpenKey(KeyPaths::FirstElseAlternative)) {
    PlainSettingsFollowUp quiet;
    LoadOptionalRegistryField(*key, s, *OptionalRegistryFieldOf(&SettingsRecord::ArchiveServer), quiet);
  }
  return s.ArchiveServer;
}

void WriteArchiveChoice(SettingsRecord& Settings, const std::string& connection) {
  if (!connection.empty()) {
    if (ConnectionHasPassword(connection)) throw SonavelError(PasswordNotInSettingsText, MessageIcon::Warning);
    if (!ParseArchiveLocation(connection).IsServer())
      throw SonavelError("Keine Verbindungsangabe für einen PostgreSQL-Server: " + connection, MessageIcon::Warning);
  }
  Settings.ArchiveServer = connection;
}

}  // namespace sonavel
