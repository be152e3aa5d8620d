#include "archive/archive_keeper.h"

#include <cctype>

namespace sonavel {

namespace {

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

bool IsUri(const std::string& c) { return StartsWith(c, "postgresql://") || StartsWith(c, "postgres://"); }

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The spans [begin, end) of the password values in a connection string.
std::vector<std::pair<size_t, size_t>> PasswordSpans(const std::string& c) {
  std::vector<std::pair<size_t, size_t>> spans;
  if (IsUri(c)) {
    const size_t start = c.find("://") + 3;
    const size_t hostEnd = c.find_first_of("/?", start);
    const size_t at = c.rfind('@', hostEnd == std::string::npos ? c.size() : hostEnd);
    if (at != std::string::npos && at >= start) {
      const size_t colon = c.find(':', start);
      if (colon != std::string::npos && colon < at) spans.push_back({colon + 1, at});
    }
    const size_t query = c.find('?', start);
    if (query != std::string::npos) {
      size_t p = query + 1;
      while (p <= c.size()) {
        size_t amp = c.find('&', p);
        if (amp == std::string::npos) amp = c.size();
        const size_t eq = c.find('=', p);
        if (eq != std::string::npos && eq < amp && Lower(c.substr(p, eq - p)) == "password")
          spans.push_back({eq + 1, amp});
        p = amp + 1;
      }
    }
    return spans;
  }
  // keyword = value pairs; a value may be quoted with '' and hold \' and \\.
  size_t p = 0;
  while (p < c.size()) {
    while (p < c.size() && std::isspace(static_cast<unsigned char>(c[p]))) ++p;
    const size_t keyStart = p;
    while (p < c.size() && c[p] != '=' && !std::isspace(static_cast<unsigned char>(c[p]))) ++p;
    const std::string key = Lower(c.substr(keyStart, p - keyStart));
    while (p < c.size() && std::isspace(static_cast<unsigned char>(c[p]))) ++p;
    if (p >= c.size() || c[p] != '=') break;
    ++p;
    while (p < c.size() && std::isspace(static_cast<unsigned char>(c[p]))) ++p;
    const size_t valueStart = p;
    if (p < c.size() && c[p] == '\'') {
      ++p;
      while (p < c.size() && c[p] != '\'') p += (c[p] == '\\' && p + 1 < c.size()) ? 2 : 1;
      if (p < c.size()) ++p;
    } else {
      while (p < c.size() && !std::isspace(static_cast<unsigned char>(c[p])))
        p += (c[p] == '\\' && p + 1 < c.size()) ? 2 : 1;
    }
    if (key == "password") spans.push_back({valueStart, p});
  }
  return spans;
}

}  // namespace

ArchiveLocation ParseArchiveLocation(const std::string& text) {
  ArchiveLocation l;
  if (text.empty()) return l;
  if (StartsWith(text, "sqlite:")) {
    l.Path = text.substr(7);
    if (StartsWith(l.Path, "//")) l.Path = l.Path.substr(2);  // sqlite:///path
    if (l.Path.empty()) throw SonavelError("sqlite: nennt keine Archivdatei (sqlite:PFAD)");
    return l;
  }
  if (IsUri(text) || text.find('=') != std::string::npos) {
    l.Where = ArchiveLocation::Kind::Server;
    l.Connection = text;
    return l;
  }
  throw SonavelError("Kein Archiv: \"" + text + "\" (erwartet sqlite:PFAD oder postgresql://…)");
}

bool ConnectionHasPassword(const std::string& connection) {
  for (const auto& [b, e] : PasswordSpans(connection))
    if (e > b) return true;
  return false;
}

std::string ConnectionForDisplay(const std::string& connection) {
  std::string out = connection;
  auto spans = PasswordSpans(connection);
  for (auto it = spans.rbegin(); it != spans.rend(); ++it) out.replace(it->first, it->second - it->first, "***");
  return out;
}

ArchiveKeeper::ArchiveKeeper(ArchiveConnector& connector, ArchiveLocation location, std::string localPath)
    : connector_(connector), location_(std::move(location)), localPath_(std::move(localPath)) {
  if (!location_.IsServer() && !location_.Path.empty()) localPath_ = location_.Path;
}

std::string ArchiveKeeper::Describe() const {
  return location_.IsServer() ? "„" + ConnectionForDisplay(location_.Connection) + "“" : "„" + localPath_ + "“";
}

Archive& ArchiveKeeper::Open(std::unique_ptr<SqlConnection>& connection, std::unique_ptr<Archive>& archive,
                             bool server) {
  if (archive) return *archive;
  try {
    if (!connection)
      connection = server ? connector_.OpenServer(location_.Connection) : connector_.OpenLocal(localPath_);
    archive = std::make_unique<Archive>(*connection);
  } catch (...) {
    // A connection that failed half-way is opened anew at the next use.
    archive.reset();
    connection.reset();
    throw;
  }
  return *archive;
}

Archive& ArchiveKeeper::Local() { return Open(localConnection_, local_, false); }

Archive& ArchiveKeeper::Primary() {
  return location_.IsServer() ? Open(serverConnection_, server_, true) : Local();
}

void ArchiveKeeper::Reset() {
  server_.reset();
  serverConnection_.reset();
  local_.reset();
  localConnection_.reset();
}

StoreResult ArchiveKeeper::Store(const ArchivedTest& test) {
  const char* notKept = " Der Test wurde nicht archiviert; speichern Sie ihn als Audiogrammdatei.";
  if (!location_.IsServer()) {
    try {
      Local().Store(test);
      return {};
    } catch (const ArchiveError& e) {
      Reset();
      return {StoreOutcome::NotStored, std::string(e.what()) + notKept};
    }
  }
  std::string why;
  try {
    Primary().Store(test);
    return {};
  } catch (const ArchiveError& e) {
    // The connection is of no use any more; the next command opens a new one.
    server_.reset();
    serverConnection_.reset();
    if (e.Fault() != ArchiveFault::Unreachable) return {StoreOutcome::NotStored, std::string(e.what()) + notKept};
    why = e.what();
  }
  try {
    Local().StoreForLater(test, ConnectionForDisplay(location_.Connection));
  } catch (const ArchiveError& e) {
    local_.reset();
    localConnection_.reset();
    return {StoreOutcome::NotStored, why + "\n" + e.what() + notKept};
  }
  return {StoreOutcome::Queued, why +
                                    " Der Test ist auf diesem Rechner vorgemerkt und wird an den Archivserver "
                                    "gesendet, sobald er wieder antwortet."};
}

OutboxResult ArchiveKeeper::SendOutbox() {
  OutboxResult result;
  if (!location_.IsServer()) return result;
  std::vector<OutboxEntry> entries;
  try {
    entries = Local().Outbox();
  } catch (const ArchiveError& e) {
    local_.reset();
    localConnection_.reset();
    result.Message = e.what();
    return result;
  }
  result.Left = static_cast<int32_t>(entries.size());
  if (entries.empty()) return result;
  try {
    Archive& server = Primary();
    for (const OutboxEntry& entry : entries) {
      const std::optional<ArchivedTest> test = Local().Read(entry.TestId);
      // Store commits on the server before the entry leaves the outbox: a failure in between
      // sends it again next time, and the server keeps it once (the same id).
      if (test) server.Store(*test);
      Local().Dequeue(entry.TestId);
      ++result.Sent;
      --result.Left;
    }
  } catch (const ArchiveError& e) {
    server_.reset();
    serverConnection_.reset();
    result.Message = e.what();
  }
  return result;
}

}  // namespace sonavel
