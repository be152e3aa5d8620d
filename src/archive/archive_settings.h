// The settings' choice of archive: the optional value "Archive Server" of the settings key, the
// record's ArchiveServer (its row: OptionalRegistryFields, settings/registry.h). A key without it,
// or one written by an older program, means the local archive, and nothing is said. The settings
// load reads it with the other values and the store writes it with them, in one change of the key.
// It never holds a password: libpq finds one in ~/.pgpass, PGPASSFILE or a service file.
#pragma once

#include <string>

#include "model/settings.h"
#include "settings/key_store.h"
#include "settings/registry.h"

namespace sonavel {

constexpr const char* PasswordNotInSettingsText =
    "Die Verbindungsangabe enthält ein Passwort. Sonavel speichert keine Passwörter in den "
    "Einstellungen: Bitte das Passwort in ~/.pgpass, in der Datei von PGPASSFILE oder in einer "
    "Dienstdatei (pg_service.conf) hinterlegen und hier weglassen.";

// The choice in the key, read as the settings load reads it: "" when the key or the value is
// missing or the value is not a text.
std::string ReadArchiveChoice(KeyStore& keys);

// The choice the record holds: "" for the local archive, else a PostgreSQL connection string.
inline const std::string& ReadArchiveChoice(const SettingsRecord& Settings) { return Settings.ArchiveServer; }

// Takes a choice into the record, for the next store of the settings (WriteRegistry) to keep. A
// connection string with a password, or one that names no server, is refused with SonavelError
// and the record keeps what it had.
void WriteArchiveChoice(SettingsRecord& Settings, const std::string& connection);

}  // namespace sonavel
