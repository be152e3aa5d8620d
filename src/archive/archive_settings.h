// The settings' choice of archive: a value of its own in the settings key, optional (a key
// without it, or one written by an older program, means the local archive, and nothing is said).
// It never holds a password: libpq finds one in ~/.pgpass, PGPASSFILE or a service file.
#pragma once

#include <string>

#include "settings/key_store.h"

namespace sonavel {

// REG_SZ: "" for the local archive, else a PostgreSQL connection string.
constexpr const char* ArchiveServerValueName = "Archive Server";

constexpr const char* PasswordNotInSettingsText =
    "Die Verbindungsangabe enthält ein Passwort. Sonavel speichert keine Passwörter in den "
    "Einstellungen: Bitte das Passwort in ~/.pgpass, in der Datei von PGPASSFILE oder in einer "
    "Dienstdatei (pg_service.conf) hinterlegen und hier weglassen.";

// The choice in the key; "" when the key, the value or its text is missing or not a text.
std::string ReadArchiveChoice(KeyStore& keys);

// Keeps the choice in the key. A connection string with a password, or one that names no
// server, is refused with SonavelError and nothing is written; so is a key that does not exist.
void WriteArchiveChoice(KeyStore& keys, const std::string& connection);

}  // namespace sonavel
