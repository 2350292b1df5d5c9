#pragma once
// The small POSIX file helpers the host shares: an owner for a descriptor, complete writes and
// reads, and replacing a file through a flushed temporary file.
#include <sys/resource.h>
#include <sys/types.h>

#include <string>
#include <string_view>

#include "result.h"

// Owns one open descriptor. Closing twice or leaking on an early return are the faults it
// prevents; close() reports a failed close, which for a written file can mean lost data.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() { close(); }
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int release();
  // Closes now; answers 0 or the errno of the failure. Never retried: after EINTR the
  // descriptor is gone on Linux, and a second close could hit another thread's new one.
  int close();

 private:
  int fd_ = -1;
};

// Writes all of data, continuing after short writes and interrupted calls. Answers 0 or errno.
int writeAll(int fd, std::string_view data);

// Reads a whole regular file without following a symlink in its last part. Answers 0 or
// errno: ELOOP for a symlink, EISDIR for a folder, EINVAL for anything else that is not a
// regular file.
int readRegularFile(const std::string& path, std::string& out);

// The folder part of a path: "." when it has no slash, "/" for a file in the root.
std::string folderOf(const std::string& path);

// The prefix and suffix of the temporary files this program writes; a crashed save can leave
// such files behind, and removeStaleTempFiles finds them by these.
inline constexpr std::string_view tempFilePrefix = ".fadenschachtel-";
inline constexpr std::string_view tempFileSuffix = ".tmp";

// Writes bytes to a new temporary file in path's folder (exclusive, mode & ~umask), flushes
// and closes it, and renames it over path. A symlink at path is replaced, never followed; on
// any failure path is untouched and the temporary file removed. The temporary file holds an
// flock while it is written, so that removeStaleTempFiles leaves it alone.
// Does not flush the folder: the caller does that once after all its renames (syncFolder).
Result<void> replaceFile(const std::string& path, std::string_view bytes, mode_t mode);

// What replaceFileExchanging found at the path when its new file took the place.
struct Displaced {
  // The displaced file was read back (exchanged), or on a file system without exchange the path
  // was read again right before the rename; false: renamed over without a look.
  bool seen = false;
  bool written = true;   // false: the last look found something else than expected, nothing written
  bool existed = false;  // a regular file stood there
  std::string bytes;     // its bytes, when it existed and was seen
  // The name the displaced file still has beside the path; the caller removes it once it has
  // kept what must not be lost. Empty when nothing is left there.
  std::string leftAt;
};

// The suffix of the names under which displaced files wait (.NAME.RANDOM.verdraengt, NAME the
// data file's name): start-up looks there for what a killed save left.
inline constexpr std::string_view displacedSuffix = ".verdraengt";
// The name under which a file displaced from path waits.
std::string displacedName(const std::string& path, std::string_view random);

// As replaceFile, but the new file and what stands at path swap places in one step (renameat2
// with RENAME_EXCHANGE), and the displaced file is read back: a file that another program put
// there a moment before is seen, never silently destroyed. Before the swap the new file is
// renamed to its displacedName, so that a kill at any later point leaves the displaced file
// under that name, never under a temporary name that start-up removes. Where nothing stands at
// path, the new file takes the place only if it is still free (RENAME_NOREPLACE). Where the file
// system cannot exchange, path is read once more right before a plain rename: when it differs
// from expected (nullptr: no file was expected), nothing is written. A folder or symlink found
// displaced is put back, and the save refused with the system's reason.
Result<Displaced> replaceFileExchanging(const std::string& path, std::string_view bytes, mode_t mode,
                                        const std::string* expected);

// Flushes a folder's entries to disk, so that renames in it survive a power loss. File systems
// that cannot flush a folder (EINVAL) count as success.
Result<void> syncFolder(const std::string& dir);

// Removes temporary files of this program that crashed saves left in dir: regular files named
// tempFilePrefix…tempFileSuffix, owned by this user, that no live save holds locked. Symlinks,
// folders and other users' files stay. Answers how many were removed.
int removeStaleTempFiles(const std::string& dir);

// Raises the soft limit of open descriptors to the hard limit. Desktops often start programs
// with a soft limit of 1024; the listeners' connection caps keep well below it, and the rest
// stays for the data file, its backup and the copies. Answers the soft limit now in force.
rlim_t raiseOpenFileLimit();
