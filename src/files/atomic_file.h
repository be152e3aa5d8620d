// Reading and writing whole files safely. A reader opens only a regular file and never waits for
// a partner (a named pipe, a device); a writer replaces only a regular file or makes a new one in
// an existing folder. A writer's bytes go to a temporary file in the target's folder, which
// replaces the target only once every write, the sync and the close have succeeded, and the
// folder is flushed after the rename, so that a failed save never destroys the previous file and
// a power cut right after a save leaves either the old or the new file whole.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "core/error.h"

namespace sonavel {

// A file that cannot be opened, read or written: the system's message naming the file, and the
// reason alone (the system's text, "No space left on device" or its translation), for a caller
// that words its own message.
class FileError : public SonavelError {
 public:
  FileError(const std::string& message, std::string reason)
      : SonavelError(message), reason_(std::move(reason)) {}
  const std::string& Reason() const { return reason_; }

 private:
  std::string reason_;
};

// An open file descriptor, closed with the object.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd();
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int Get() const { return fd_; }
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_ = -1;
};

// Opens `path` as a regular file, for reading (`forWriting` false) or for reading and writing,
// following symbolic links. Opening never waits: a named pipe, a device or a socket is opened
// without blocking, seen for what it is and refused. Throws FileError (CannotOpenFileMessage).
UniqueFd OpenRegularFile(const std::string& path, bool forWriting = false);

// Reads the whole of an open file (`path` names it in errors); files larger than `maxBytes` are
// refused. Throws FileError.
std::string ReadOpenFile(int fd, const std::string& path, size_t maxBytes);

// Reads a whole regular file; throws FileError naming the file and the system's reason. Files
// larger than `maxBytes` are refused, so a wrong file name never makes the program read gigabytes.
std::string ReadWholeFile(const std::string& path, size_t maxBytes = 64u << 20);

// Whether the two paths name the same existing file (the same device and inode, through any
// link); false when either does not exist.
bool SameFile(const std::string& a, const std::string& b);

class AtomicFileWriter {
 public:
  // Checks the target and creates the temporary file; throws FileError naming the target and the
  // system's reason. The target must be a regular file or a new name in an existing folder; a
  // symbolic link is followed, and the file it leads to is replaced while the link stays.
  explicit AtomicFileWriter(std::string targetPath);
  ~AtomicFileWriter();  // removes the temporary file unless committed
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  void Write(const void* data, size_t size);
  void Write(std::string_view bytes) { Write(bytes.data(), bytes.size()); }
  // Flushes the temporary file to disk, closes it, renames it over the target and flushes the
  // folder, so the rename itself survives a power cut.
  void Commit();

  // For tests: the write that would pass this many bytes in total fails like a full disk.
  void FailAfterBytes(size_t bytes) { failAfter_ = bytes; }

  // The step that puts an open file or folder on disk (fsync); `path` names what `fd` is open
  // on. It returns false with errno set when it fails. Tests replace it to see when it runs.
  using SyncStep = std::function<bool(int fd, const std::string& path)>;
  void SetSyncStep(SyncStep step) { sync_ = std::move(step); }

  const std::string& TargetPath() const { return target_; }

 private:
  void Open();
  void Release() noexcept;
  [[noreturn]] void Fail(int err);
  [[noreturn]] void Fail(const std::string& reason);
  std::string TemporaryPath() const;

  std::string target_;      // as the caller named it, for messages
  std::string folderPath_;  // the folder the file goes into (that of a link's file)
  std::string name_;        // the file's name in that folder
  std::string tempName_;    // the temporary file's name in that folder
  int folder_ = -1;
  bool folderSyncs_ = false;  // the folder is open for reading, so it can be synced
  int file_ = -1;
  size_t written_ = 0;
  size_t failAfter_ = static_cast<size_t>(-1);
  bool committed_ = false;
  SyncStep sync_;
};

// Writes `bytes` as the whole content of `path`, atomically; the same through a writer the
// caller made (tests make it fail half-way), which it commits.
void WriteWholeFile(const std::string& path, std::string_view bytes);
void WriteWholeFile(AtomicFileWriter& out, std::string_view bytes);

// The texts of the system's file errors.
std::string CannotCreateFileMessage(const std::string& path, const std::string& reason);
std::string CannotOpenFileMessage(const std::string& path, const std::string& reason);

}  // namespace sonavel
