#include "archive/archive_settings.h"

#include "archive/archive_keeper.h"
#include "core/error.h"

namespace sonavel {

std::string ReadArchiveChoice(KeyStore& keys) {
  const std::unique_ptr<RegistryKey> key = keys.OpenKey(KeyPaths::FirstElseAlternative);
  if (!key) return {};
  const std::optional<RegistryValue> v = key->Value(ArchiveServerValueName);
  if (!v || (v->Type != RegistryValueType::String && v->Type != RegistryValueType::ExpandString)) return {};
  return v->Text;
}

void WriteArchiveChoice(KeyStore& keys, const std::string& connection) {
  if (!connection.empty()) {
    if (ConnectionHasPassword(connection)) throw SonavelError(PasswordNotInSettingsText, MessageIcon::Warning);
    if (!ParseArchiveLocation(connection).IsServer())
      throw SonavelError("Keine Verbindungsangabe für einen PostgreSQL-Server: " + connection, MessageIcon::Warning);
  }
  const std::unique_ptr<RegistryKey> key = keys.OpenKey(KeyPaths::FirstElseAlternative);
  if (!key) throw SonavelError("Die Einstellungen können nicht gespeichert werden: kein Einstellungsschlüssel.");
  key->WriteString(ArchiveServerValueName, connection);
}

}  // namespace sonavel
