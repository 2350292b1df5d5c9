#include "platform/posix_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>  // renameat2
#include <ctime>
#include <string>

#include "platform/random.h"
#include "platform/sys_error.h"

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.release();
  }
  return *this;
}

int FileDescriptor::release() {
  int fd = fd_;
  fd_ = -1;
  return fd;
}

int FileDescriptor::close() {
  if (fd_ < 0) return 0;
  int err = ::close(fd_) == 0 ? 0 : errno;
  fd_ = -1;
  return err;
}

int writeAll(int fd, std::string_view data) {
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return EIO;  // no progress and no reason: give up rather than spin
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return 0;
}

int readRegularFile(const std::string& path, std::string& out) {
  FileDescriptor fd;
  do fd = FileDescriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  while (!fd && errno == EINTR);
  if (!fd) return errno;
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) return errno;
  // A FIFO or device would block or never end.
  if (!S_ISREG(st.st_mode)) return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  if (st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    out.append(buf, static_cast<std::size_t>(n));
  }
}

std::string folderOf(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

namespace {

// Writes bytes to a new temporary file beside path, flushed and closed; answers its name. On any
// failure the temporary file is gone again.
Result<std::string> writeTempFile(const std::string& path, std::string_view bytes, mode_t mode) {
  const std::string dir = folderOf(path);
  // Beside the target, so the rename stays on one file system.
  std::string tmp;
  FileDescriptor fd;
  for (int attempt = 0; !fd; ++attempt) {
    auto random = randomHex(8);
    if (!random) return random.error();
    tmp = dir + "/" + std::string(tempFilePrefix) + *random + std::string(tempFileSuffix);
    fd = FileDescriptor(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode));
    const int err = errno;
    if (!fd && (err != EEXIST || attempt >= 10)) return sysError("Temporäre Datei in " + dir + " kann nicht angelegt werden", err);
  }
  // Marks the file as in use for a start-up that looks for files of crashed saves.
  ::flock(fd.get(), LOCK_EX);
  // Called with errno already saved: building the message may change it.
  auto discard = [&tmp](const std::string& what, int err) {
    ::unlink(tmp.c_str());
    return sysError(what, err);
  };
  if (int err = writeAll(fd.get(), bytes)) return discard("Temporäre Datei " + tmp + " kann nicht geschrieben werden", err);
  // Without this flush a power loss after the rename can leave an empty file. A failed fsync is
  // never retried: the kernel may already have dropped the dirty pages.
  if (::fsync(fd.get()) != 0) {
    const int err = errno;
    return discard("Temporäre Datei " + tmp + " kann nicht auf den Datenträger geschrieben werden", err);
  }
  if (int err = fd.close()) return discard("Temporäre Datei " + tmp + " kann nicht geschlossen werden", err);
  return tmp;
}

bool exchangeUnsupported(int err) { return err == EINVAL || err == ENOSYS || err == EOPNOTSUPP; }

}  // namespace

Result<void> replaceFile(const std::string& path, std::string_view bytes, mode_t mode) {
  auto tmp = writeTempFile(path, bytes, mode);
  if (!tmp) return tmp.error();
  // rename replaces a symlink at path itself; the file it pointed to stays untouched.
  if (::rename(tmp->c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(tmp->c_str());
    return sysError("Datei " + path + " kann nicht ersetzt werden", err);
  }
  return {};
}

std::string displacedName(const std::string& path, std::string_view random) {
  return folderOf(path) + "/." + path.substr(path.rfind('/') + 1) + "." + std::string(random) + std::string(displacedSuffix);
}

Result<Displaced> replaceFileExchanging(const std::string& path, std::string_view bytes, mode_t mode,
                                        const std::string* expected) {
  auto tmp = writeTempFile(path, bytes, mode);
  if (!tmp) return tmp.error();
  auto random = randomHex(8);
  if (!random) {
    ::unlink(tmp->c_str());
    return random.error();
  }
  // From here on, whatever the name holds is never removed as a crashed save's temporary file.
  const std::string waiting = displacedName(path, *random);
  if (::rename(tmp->c_str(), waiting.c_str()) != 0) {
    const int err = errno;
    ::unlink(tmp->c_str());
    return sysError("Datei " + path + " kann nicht ersetzt werden", err);
  }
  auto failed = [&](int err) {
    ::unlink(waiting.c_str());
    return sysError("Datei " + path + " kann nicht ersetzt werden", err);
  };
  Displaced d;
  for (int attempt = 0;; ++attempt) {
    if (::renameat2(AT_FDCWD, waiting.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0) break;
    int err = errno;
    if (err == ENOENT && attempt < 10) {
      // Nothing stands at path: take the place unless something arrives there meanwhile.
      if (::renameat2(AT_FDCWD, waiting.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
        d.seen = true;
        return d;
      }
      err = errno;
      if (err == EEXIST) continue;
    }
    if (!exchangeUnsupported(err)) return failed(err);
    // A file system without exchange (some network and FUSE file systems): look once more right
    // before a plain rename, which leaves a far smaller window than the caller's check.
    std::string now;
    const int readErr = readRegularFile(path, now);
    const bool exists = readErr == 0;
    if (expected && (!exists || now != *expected)) {
      ::unlink(waiting.c_str());
      d.seen = true;
      d.written = false;
      d.existed = exists;
      if (exists) d.bytes = std::move(now);
      return d;
    }
    if (::rename(waiting.c_str(), path.c_str()) != 0) return failed(errno);
    return d;
  }
  d.seen = true;
  d.leftAt = waiting;
  const int err = readRegularFile(waiting, d.bytes);
  if (err == 0) {
    d.existed = true;
    return d;
  }
  // A folder or a symlink stands at path: it goes back, and nothing is saved over it.
  if (::renameat2(AT_FDCWD, waiting.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0) ::unlink(waiting.c_str());
  return sysError("Datei " + path + " kann nicht ersetzt werden", err);
}

Result<void> syncFolder(const std::string& dir) {
  FileDescriptor fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd) {
    const int err = errno;
    return sysError("Ordner " + dir + " kann nicht geöffnet werden", err);
  }
  int err = ::fsync(fd.get()) != 0 ? errno : 0;
  if (err != 0 && err != EINVAL) return sysError("Ordner " + dir + " kann nicht auf den Datenträger geschrieben werden", err);
  return {};
}

int removeStaleTempFiles(const std::string& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return 0;
  const uid_t me = ::geteuid();
  const std::time_t now = std::time(nullptr);
  int removed = 0;
  while (const dirent* e = ::readdir(d)) {
    const std::string_view name = e->d_name;
    if (name.size() <= tempFilePrefix.size() + tempFileSuffix.size() || !name.starts_with(tempFilePrefix) ||
        !name.ends_with(tempFileSuffix))
      continue;
    FileDescriptor fd(::openat(::dirfd(d), e->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!fd) continue;  // a symlink (ELOOP) or nothing we may read
    struct stat st;
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != me) continue;
    // A save in progress holds the lock; one that died released it with its process.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;
    // A writer locks right after creating its file, before the first byte: an empty file that
    // is still young may be one that is about to be locked.
    if (st.st_size == 0 && now - st.st_mtime < 60) continue;
    if (::unlinkat(::dirfd(d), e->d_name, 0) == 0) ++removed;
  }
  ::closedir(d);
  return removed;
}

rlim_t raiseOpenFileLimit() {
  struct rlimit lim;
  if (::getrlimit(RLIMIT_NOFILE, &lim) != 0) return 0;
  if (lim.rlim_cur < lim.rlim_max) {
    struct rlimit raised = lim;
    raised.rlim_cur = lim.rlim_max;
    if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) return raised.rlim_cur;
  }
  return lim.rlim_cur;
}
