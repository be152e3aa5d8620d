// A PostgreSQL server of the tests' own: initdb and pg_ctl of the installed server packages, a
// data folder and a Unix socket in a temporary folder, no TCP port. As root (CI) the server runs
// as the user "nobody", since initdb refuses root. Started once per test program, stopped by
// pg_ctl (by the pid in its data folder) and removed at the end.
#pragma once

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace sonavel::test {

class PrivatePostgres {
 public:
  PrivatePostgres() = default;
  PrivatePostgres(const PrivatePostgres&) = delete;
  PrivatePostgres& operator=(const PrivatePostgres&) = delete;
  ~PrivatePostgres() {
    Stop();
    if (!dir_.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(dir_, ec);
    }
  }

  // False with the reason when the machine has no server or it would not start.
  bool Start(std::string& why) {
    bin_ = ServerBin();
    if (bin_.empty()) {
      why = "no PostgreSQL server installed (/usr/lib/postgresql/*/bin/initdb; scripts/setup installs postgresql)";
      return false;
    }
    char tmpl[] = "/tmp/sonavel-pg-XXXXXX";
    if (!mkdtemp(tmpl)) {
      why = "no temporary folder";
      return false;
    }
    dir_ = tmpl;
    if (geteuid() == 0) {
      // initdb refuses root: the server runs as an unprivileged user.
      const passwd* pw = getpwnam("nobody");
      if (!pw || std::system("command -v setpriv >/dev/null 2>&1") != 0) {
        why = "running as root without a user \"nobody\" or setpriv to run the server as";
        return false;
      }
      if (chown(dir_.c_str(), pw->pw_uid, pw->pw_gid) != 0) {
        why = "cannot hand the temporary folder to nobody";
        return false;
      }
      as_ = "setpriv --reuid=" + std::to_string(pw->pw_uid) + " --regid=" + std::to_string(pw->pw_gid) +
            " --clear-groups ";
    }
    if (Run(bin_ + "/initdb -D " + dir_ + "/data -U sonavel -A trust -E UTF8 --locale=C -N", "initdb.log") != 0) {
      why = "initdb failed: " + Log("initdb.log");
      return false;
    }
    if (!Up()) {
      why = "the server did not start: " + Log("server.log");
      return false;
    }
    return true;
  }

  bool Up() {
    running_ = Run(bin_ + "/pg_ctl -D " + dir_ + "/data -l " + dir_ + "/server.log -w -t 60 -o \"-k " + dir_ +
                       " -c listen_addresses='' -c fsync=off\" start",
                   "pg_ctl.log") == 0;
    return running_;
  }

  void Stop() {
    if (!running_) return;
    Run(bin_ + "/pg_ctl -D " + dir_ + "/data -w -t 60 -m fast stop", "pg_ctl.log");
    running_ = false;
  }

  // A connection string to a database of the server (the role "sonavel" is its superuser).
  std::string Url(const std::string& database) const {
    return "postgresql:///" + database + "?host=" + dir_ + "&user=sonavel";
  }
  const std::string& Folder() const { return dir_; }

 private:
  static std::string ServerBin() {
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/usr/lib/postgresql", ec))
      if (std::filesystem::exists(e.path() / "bin/initdb")) found.push_back((e.path() / "bin").string());
    std::sort(found.begin(), found.end());
    return found.empty() ? "" : found.back();
  }

  int Run(const std::string& command, const std::string& log) const {
    return std::system(("cd " + dir_ + " && " + as_ + command + " >>" + dir_ + "/" + log + " 2>&1").c_str());
  }

  std::string Log(const std::string& name) const {
    std::ifstream in(dir_ + "/" + name);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
  }

  std::string bin_, dir_, as_;
  bool running_ = false;
};

}  // namespace sonavel::test
