#include "cli/cli_archive.h"

#ifdef SONAVEL_HAVE_PLATFORM

#include <ostream>

namespace sonavel::cli {

CliArchive::CliArchive(const Options& options) {
  ArchiveLocation location;
  try {
    location = ChosenArchiveLocation(options.Value("archive").value_or(""), "");
  } catch (const SonavelError& e) {
    throw UsageError(std::string("option --archive: ") + e.what());
  }
  keeper_ = std::make_unique<ArchiveKeeper>(connector_, location, DefaultArchivePath());
}

Archive& CliArchive::Primary() {
  try {
    return keeper_->Primary();
  } catch (const ArchiveError& e) {
    throw RunError(e.what());
  }
}

void CliArchive::SendOutbox(std::ostream& err) {
  const OutboxResult r = keeper_->SendOutbox();
  if (r.Sent > 0) err << "outbox: sent " << r.Sent << " test(s) to the server\n";
  if (r.Left > 0) err << "outbox: " << r.Left << " test(s) still waiting: " << r.Message << "\n";
}

RunEnvironment CliEnvironment(const std::string& soundServer) {
  RunEnvironment env;
  env.ProgramVersion = SONAVEL_PROGRAM_VERSION;
  env.Workstation = HostName();
  env.SoundServer = soundServer;
  return env;
}

}  // namespace sonavel::cli

#endif
