#include "platform/archive_drivers.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <ctime>

#include "platform/postgres/postgres_connection.h"
#include "platform/sqlite/sqlite_connection.h"

namespace sonavel {

std::unique_ptr<SqlConnection> PlatformArchiveConnector::OpenLocal(const std::string& path) {
  return SqliteConnection::Open(path);
}

std::unique_ptr<SqlConnection> PlatformArchiveConnector::OpenServer(const std::string& connection) {
  return PostgresConnection::Open(connection);
}

bool PlatformArchiveConnector::LocalExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

std::string DefaultArchivePath() {
  const char* data = std::getenv("XDG_DATA_HOME");
  std::string base;
  if (data && *data == '/') {
    base = data;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home && *home ? home : ".") + "/.local/share";
  }
  return base + "/sonavel/archive.sqlite";
}

ArchiveLocation ChosenArchiveLocation(const std::string& option, const std::string& settingsChoice) {
  if (!option.empty()) return ParseArchiveLocation(option);
  if (const char* env = std::getenv("SONAVEL_ARCHIVE"); env && *env) return ParseArchiveLocation(env);
  if (!settingsChoice.empty()) return ParseArchiveLocation(settingsChoice);
  return {};
}

std::string HostName() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

std::optional<int32_t> UtcOffsetOf(const LocalDateTime& local) {
  std::tm tm{};
  tm.tm_year = local.Day.Year - 1900;
  tm.tm_mon = local.Day.Month - 1;
  tm.tm_mday = local.Day.Day;
  tm.tm_hour = local.Hour;
  tm.tm_min = local.Minute;
  tm.tm_sec = local.Second;
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  if (t == static_cast<std::time_t>(-1)) return std::nullopt;
  std::tm back{};
  if (!localtime_r(&t, &back)) return std::nullopt;
  return static_cast<int32_t>(back.tm_gmtoff / 60);
}

}  // namespace sonavel
