// What the tests of unsafe paths share: the paths that are no file to read or replace, a picture
// of what stands at a path (to show that nothing changed), a program run in a process of its own
// with a time limit (a hang fails instead of blocking the tests), a watchdog for work done in the
// test's own process, and a small disk that fills up.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <poll.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace sonavel::test {

// Ends the whole test program when the work of a scope takes longer than its limit: a read that
// waits for ever on a pipe fails the tests instead of stopping them.
class Watchdog {
 public:
  Watchdog(const char* what, double seconds)
      : thread_([this, what, seconds] {
          std::unique_lock lock(mutex_);
          if (!done_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return finished_; })) {
            std::fprintf(stderr, "watchdog: %s took longer than %.0f s\n", what, seconds);
            std::fflush(stderr);
            std::_Exit(1);
          }
        }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      finished_ = true;
    }
    done_.notify_one();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  std::thread thread_;
};

inline void PutFile(const std::string& path, const std::string& bytes) {
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

// Root without the power to enter and read every folder, for the time of a scope and in the
// calling thread (a capability of the thread, kept in reserve and taken back at the end), so
// that a folder's permissions bind as they bind every user. Another user has nothing to lose.
class WithoutPermissionBypass {
 public:
  WithoutPermissionBypass() {
    if (::geteuid() != 0) {
      active_ = true;
      return;
    }
    if (::syscall(SYS_capget, &header_, saved_) != 0) {
      reason_ = "capget: " + std::string(std::strerror(errno));
      return;
    }
    __user_cap_data_struct lowered[2];
    std::memcpy(lowered, saved_, sizeof saved_);
    lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    if (::syscall(SYS_capset, &header_, lowered) != 0) {
      reason_ = "capset: " + std::string(std::strerror(errno));
      return;
    }
    active_ = dropped_ = true;
  }
  ~WithoutPermissionBypass() {
    if (dropped_) ::syscall(SYS_capset, &header_, saved_);
  }
  WithoutPermissionBypass(const WithoutPermissionBypass&) = delete;
  WithoutPermissionBypass& operator=(const WithoutPermissionBypass&) = delete;

  bool Active() const { return active_; }
  const std::string& Reason() const { return reason_; }

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
  bool active_ = false, dropped_ = false;
  std::string reason_;
};

// A path that no reader may open and no writer may replace.
struct BadPath {
  std::string kind;  // for the test's messages
  std::string path;
  // Only another user than root meets it (root enters any folder): run the program as one.
  bool asOtherUser = false;
};

// The user a process runs as to meet permissions when the tests run as root.
constexpr uid_t OtherUser = 65534;  // nobody

// What stands at a path, as far as a change would show: its kind, inode, permissions, size and
// time of change, or why it cannot be looked at; a folder's entries too.
struct PathState {
  int error = 0;
  mode_t mode = 0;
  ino_t inode = 0;
  off_t size = 0;
  long long changed = 0;
  std::vector<std::string> entries;
  friend bool operator==(const PathState&, const PathState&) = default;
};

inline PathState StateOf(const std::string& path) {
  PathState s;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    s.error = errno;
    return s;
  }
  s.mode = st.st_mode;
  s.inode = st.st_ino;
  s.size = S_ISREG(st.st_mode) ? st.st_size : 0;
  s.changed = static_cast<long long>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  if (S_ISDIR(st.st_mode)) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(path, ec)) s.entries.push_back(e.path().filename());
    std::sort(s.entries.begin(), s.entries.end());
  }
  return s;
}

// The names of a folder's entries, sorted (a temporary file left behind shows here).
inline std::vector<std::string> EntriesOf(const std::string& folder) { return StateOf(folder).entries; }

// Makes, inside `folder`, one path of each kind, each ending in `ending` (".aud", say), so that a
// program that goes by the ending takes it. `good` is the content of a file of that kind, put into
// the folder that the other user cannot enter. A kind this machine cannot make is left out; why is
// added to `skipped`.
inline std::vector<BadPath> MakeBadPaths(const std::string& folder, const std::string& ending, const std::string& good,
                                         std::vector<std::string>& skipped) {
  std::vector<BadPath> out;
  const auto at = [&](const std::string& name) { return folder + "/" + name + ending; };

  if (::mkfifo(at("pipe").c_str(), 0644) == 0) out.push_back({"named pipe", at("pipe")});

  // A device of its own, so that a writer that went wrong could not replace the system's; the
  // system's null device only where no writer could replace it anyway.
  if (::mknod(at("device").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
    out.push_back({"device node", at("device")});
  else if (::geteuid() != 0)
    out.push_back({"device node", "/dev/null"});
  else
    skipped.push_back("device node: mknod failed: " + std::string(std::strerror(errno)));

  const std::string socketPath = at("socket");
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (sock >= 0 && socketPath.size() < sizeof address.sun_path) {
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    if (::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
      out.push_back({"socket", socketPath});
  }
  if (sock >= 0) ::close(sock);

  std::filesystem::create_directory(at("folder"));
  out.push_back({"folder", at("folder")});

  std::filesystem::create_symlink(at("loop-b"), at("loop-a"));
  std::filesystem::create_symlink(at("loop-a"), at("loop-b"));
  out.push_back({"symlink loop", at("loop-a")});

  out.push_back({"300-byte name part", folder + "/" + std::string(300, 'n') + ending});

  const std::string locked = folder + "/locked";
  std::filesystem::create_directory(locked);
  ::chmod(locked.c_str(), 0755);
  PutFile(locked + "/inside" + ending, good);
  ::chmod(locked.c_str(), 0);
  out.push_back({"unreadable folder", locked + "/inside" + ending, ::geteuid() == 0});
  return out;
}

// A folder's permissions back, so that the folder can be removed.
inline void UnlockBadPaths(const std::string& folder) { ::chmod((folder + "/locked").c_str(), 0755); }

struct ProcessResult {
  bool finished = false;  // false: killed at the time limit
  int status = -1;        // the exit status when it exited
  std::string out, err;
  double seconds = 0;
};

// Runs a program in a process of its own, with `environment` added to this one's, as
// `asUser` when given, and kills it when it has not ended after `limit` seconds.
inline ProcessResult RunProcess(const std::vector<std::string>& argv,
                                const std::vector<std::pair<std::string, std::string>>& environment,
                                double limit, std::optional<uid_t> asUser = std::nullopt) {
  ProcessResult r;
  int outPipe[2], errPipe[2];
  if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) return r;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(outPipe[1], 1);
    ::dup2(errPipe[1], 2);
    for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
    if (asUser && (::setgroups(0, nullptr) != 0 || ::setgid(*asUser) != 0 || ::setuid(*asUser) != 0)) ::_exit(126);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string* into[2] = {&r.out, &r.err};
  int open = 2;
  while (open > 0) {
    const double left = limit - std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (left <= 0) break;
    if (::poll(fds, 2, static_cast<int>(left * 1000) + 1) < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buf[4096];
      const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        into[i]->append(buf, static_cast<size_t>(n));
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  if (open > 0 || ::waitpid(pid, &status, WNOHANG) == 0) {
    // Still running at the limit: the output is open, or the program has not ended.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= limit) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  for (const pollfd& f : fds)
    if (f.fd >= 0) ::close(f.fd);
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.finished = WIFEXITED(status);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// A small file system of its own (a tmpfs), mounted where the tests run as root, so that a disk
// can be filled without filling the machine's. Unmounted with the object, however the test ends.
class SmallDisk {
 public:
  SmallDisk(std::string folder, size_t bytes) : folder_(std::move(folder)) {
    std::filesystem::create_directories(folder_);
    const std::string options = "size=" + std::to_string(bytes);
    if (::geteuid() != 0) {
      reason_ = "mounting a small file system needs root";
    } else if (::mount("sonavel-test", folder_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
      reason_ = "tmpfs cannot be mounted here: " + std::string(std::strerror(errno));
    } else {
      mounted_ = true;
    }
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& Reason() const { return reason_; }
  std::string File(const std::string& name) const { return folder_ + "/" + name; }

  // Takes every byte that is left, so that the next write finds no room.
  void Fill() const {
    const int fd = ::open(File(".filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const std::string block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    while (::write(fd, block.data(), 1) > 0) {
    }
    ::close(fd);
  }

  // Mounts the disk again for reading only (a key that may be read but not written).
  bool MakeReadOnly() {
    return mounted_ && ::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }

 private:
  std::string folder_;
  bool mounted_ = false;
  std::string reason_;
};

}  // namespace sonavel::test
