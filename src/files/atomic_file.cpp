#include "files/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>

namespace sonavel {

namespace {

std::string SystemReason(int err) { return std::strerror(err); }

// Why a file of this kind is no file to read or replace; empty for a regular file.
std::string KindReason(mode_t mode) {
  if (S_ISREG(mode)) return {};
  if (S_ISDIR(mode)) return SystemReason(EISDIR);
  if (S_ISFIFO(mode)) return "Is a named pipe, not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "Is a device, not a regular file";
  if (S_ISSOCK(mode)) return "Is a socket, not a regular file";
  return "Is not a regular file";
}

bool FsyncStep(int fd, const std::string&) { return ::fsync(fd) == 0; }

// The longest name a folder takes; 255 where the system cannot tell.
size_t NameMax(int folder) {
  const long max = ::fpathconf(folder, _PC_NAME_MAX);
  return max > 0 ? static_cast<size_t>(max) : 255;
}

// The first `size` bytes of a name, not cutting a UTF-8 character in two.
std::string NamePrefix(const std::string& name, size_t size) {
  if (name.size() <= size) return name;
  while (size > 0 && (static_cast<unsigned char>(name[size]) & 0xC0) == 0x80) --size;
  return name.substr(0, size);
}

// The temporary file's name: hidden, recognisably the target's, unique by the salt, and never
// longer than the folder takes, so it fits wherever the final name fits.
std::string TempNameFor(const std::string& name, unsigned salt, size_t nameMax) {
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".%08x.tmp", salt);
  const size_t fixed = 1 + std::strlen(suffix);
  const size_t room = nameMax > fixed ? nameMax - fixed : 0;
  return "." + NamePrefix(name, room) + suffix;
}

}  // namespace

std::string CannotCreateFileMessage(const std::string& path, const std::string& reason) {
  return "Cannot create file \"" + path + "\". " + reason;
}

std::string CannotOpenFileMessage(const std::string& path, const std::string& reason) {
  return "Cannot open file \"" + path + "\". " + reason;
}

UniqueFd::~UniqueFd() {
  if (fd_ >= 0) ::close(fd_);
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.Release();
  }
  return *this;
}

UniqueFd OpenRegularFile(const std::string& path, bool forWriting) {
  const auto fail = [&](const std::string& reason) -> UniqueFd {
    throw FileError(CannotOpenFileMessage(path, reason), reason);
  };
  // Without O_NONBLOCK a named pipe would wait for a writer, a serial device for its carrier.
  const int flags = (forWriting ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  UniqueFd fd(::open(path.c_str(), flags));
  if (fd.Get() < 0) {
    const int err = errno;
    // A socket does not open at all; say what it is rather than the system's "no such device".
    struct stat st {};
    if (err == ENXIO && ::stat(path.c_str(), &st) == 0 && !KindReason(st.st_mode).empty())
      return fail(KindReason(st.st_mode));
    return fail(SystemReason(err));
  }
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) return fail(SystemReason(errno));
  if (const std::string kind = KindReason(st.st_mode); !kind.empty()) return fail(kind);
  const int status = ::fcntl(fd.Get(), F_GETFL);
  if (status >= 0) ::fcntl(fd.Get(), F_SETFL, status & ~O_NONBLOCK);
  return fd;
}

std::string ReadOpenFile(int fd, const std::string& path, size_t maxBytes) {
  const auto fail = [&](int err) -> std::string {
    const std::string reason = SystemReason(err);
    throw FileError(CannotOpenFileMessage(path, reason), reason);
  };
  try {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0 && static_cast<unsigned long long>(st.st_size) > maxBytes)
      return fail(EFBIG);
    std::string content;
    if (st.st_size > 0) content.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    while (true) {
      const ssize_t got = ::read(fd, buf, sizeof buf);
      if (got < 0) {
        if (errno == EINTR) continue;
        return fail(errno);
      }
      if (got == 0) break;
      content.append(buf, static_cast<size_t>(got));
      if (content.size() > maxBytes) return fail(EFBIG);
    }
    return content;
  } catch (const std::bad_alloc&) {
    return fail(ENOMEM);
  } catch (const std::length_error&) {
    return fail(ENOMEM);
  }
}

std::string ReadWholeFile(const std::string& path, size_t maxBytes) {
  const UniqueFd fd = OpenRegularFile(path);
  return ReadOpenFile(fd.Get(), path, maxBytes);
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

AtomicFileWriter::AtomicFileWriter(std::string targetPath)
    : target_(std::move(targetPath)), sync_(FsyncStep) {
  try {
    Open();
  } catch (const SonavelError&) {
    Release();
    throw;
  } catch (const std::exception&) {
    Release();
    Fail(ENOMEM);
  }
}

void AtomicFileWriter::Open() {
  // What stands at the target decides where the new file goes: a regular file is replaced, a
  // new name is made, a link is followed to its file (the link itself stays a link); anything
  // else stays as it is.
  std::string destination = target_;
  struct stat st {};
  if (::lstat(target_.c_str(), &st) == 0) {
    if (S_ISLNK(st.st_mode)) {
      char* resolved = ::realpath(target_.c_str(), nullptr);
      if (resolved == nullptr)
        Fail(errno == ENOENT ? "Is a symbolic link to a file that does not exist" : SystemReason(errno));
      destination = resolved;
      std::free(resolved);
      if (::stat(destination.c_str(), &st) != 0) Fail(errno);
    }
    if (const std::string kind = KindReason(st.st_mode); !kind.empty()) Fail(kind);
  } else if (errno != ENOENT) {
    Fail(errno);
  }

  const size_t slash = destination.rfind('/');
  folderPath_ = slash == std::string::npos ? "." : slash == 0 ? "/" : destination.substr(0, slash);
  name_ = slash == std::string::npos ? destination : destination.substr(slash + 1);
  if (name_.empty() || name_ == "." || name_ == "..") Fail(EISDIR);

  folder_ = ::open(folderPath_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  folderSyncs_ = folder_ >= 0;
  // A folder that may be written but not listed still takes the file; only its sync is left to
  // the system then.
  if (folder_ < 0 && errno == EACCES) folder_ = ::open(folderPath_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder_ < 0) Fail(errno);

  const size_t nameMax = NameMax(folder_);
  std::random_device rd;
  for (int attempt = 0; attempt < 16 && file_ < 0; ++attempt) {
    tempName_ = TempNameFor(name_, rd(), nameMax);
    file_ = ::openat(folder_, tempName_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (file_ < 0 && errno != EEXIST) break;
  }
  if (file_ < 0) {
    const int err = errno;
    tempName_.clear();
    Fail(err);
  }
}

AtomicFileWriter::~AtomicFileWriter() { Release(); }

void AtomicFileWriter::Release() noexcept {
  if (file_ >= 0) ::close(file_);
  file_ = -1;
  if (!committed_ && !tempName_.empty() && folder_ >= 0) ::unlinkat(folder_, tempName_.c_str(), 0);
  tempName_.clear();
  if (folder_ >= 0) ::close(folder_);
  folder_ = -1;
}

void AtomicFileWriter::Fail(int err) { Fail(SystemReason(err)); }

void AtomicFileWriter::Fail(const std::string& reason) {
  throw FileError(CannotCreateFileMessage(target_, reason), reason);
}

std::string AtomicFileWriter::TemporaryPath() const {
  return folderPath_ == "/" ? "/" + tempName_ : folderPath_ + "/" + tempName_;
}

void AtomicFileWriter::Write(const void* data, size_t size) {
  if (file_ < 0) Fail(EBADF);
  const char* bytes = static_cast<const char*>(data);
  size_t allowed = size;
  const bool full = failAfter_ != static_cast<size_t>(-1) && written_ + size > failAfter_;
  if (full) allowed = failAfter_ - written_;
  while (allowed > 0) {
    const ssize_t put = ::write(file_, bytes, allowed);
    if (put < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
    }
    bytes += put;
    allowed -= static_cast<size_t>(put);
    written_ += static_cast<size_t>(put);
  }
  if (full) Fail(ENOSPC);
}

void AtomicFileWriter::Commit() {
  if (file_ < 0) Fail(EBADF);
  bool synced = sync_(file_, TemporaryPath());
  const int syncErr = errno;
  // The replacement keeps the permissions of the file it replaces (a shared settings key made
  // group-writable must stay so). Whatever took the target's place meanwhile must still be a
  // file to replace.
  struct stat st {};
  const bool replaces = ::fstatat(folder_, name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  const std::string kind = replaces ? KindReason(st.st_mode) : std::string();
  if (replaces && kind.empty()) ::fchmod(file_, st.st_mode & 07777);
  const bool closed = ::close(file_) == 0;
  const int closeErr = errno;
  file_ = -1;
  if (!synced) Fail(syncErr);
  if (!closed) Fail(closeErr);
  if (!kind.empty()) Fail(S_ISLNK(st.st_mode) ? "Is a symbolic link, not a regular file" : kind);
  if (::renameat(folder_, tempName_.c_str(), folder_, name_.c_str()) != 0) Fail(errno);
  committed_ = true;
  // The new file is in place; only its name's durability is left. A folder that could not be
  // opened for this (no read permission) or a file system that cannot sync folders (EINVAL)
  // leaves it to the system, as any other program's save would.
  if (!folderSyncs_) return;
  synced = sync_(folder_, folderPath_);
  if (!synced && errno != EINVAL && errno != EROFS) Fail(errno);
}

void WriteWholeFile(AtomicFileWriter& out, std::string_view bytes) {
  out.Write(bytes);
  out.Commit();
}

void WriteWholeFile(const std::string& path, std::string_view bytes) {
  AtomicFileWriter writer(path);
  WriteWholeFile(writer, bytes);
}

}  // namespace sonavel
