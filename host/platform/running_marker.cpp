#include "platform/running_marker.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/paths.h"

namespace {

// Without a runtime folder the marker lies below the shared temp folder, where anyone may create
// files: in a folder of its own that only this user may enter, so that no one else can create
// or lock the marker.
std::string privateMarkerFolder() {
  return tempFolder() + "/fadenschachtel-" + std::to_string(::geteuid());
}

}  // namespace

bool isPrivateFolder(const std::string& dir) {
  struct stat st;
  if (::lstat(dir.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

std::string runningMarkerPath() {
  if (const char* r = std::getenv("XDG_RUNTIME_DIR"); r && *r == '/')
    return std::string(r) + "/Fadenschachtel-laeuft.lock";
  return privateMarkerFolder() + "/Fadenschachtel-laeuft.lock";
}

int markRunningAt(const std::string& path) {
  // O_NOFOLLOW: in a shared temp folder another user could plant a symlink under this name.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return -1;
  // Shared: a second launch marks too before it hands over, like creating an existing mutex.
  if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool runningElsewhereAt(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  // A marker of another user is no window of ours, however it got here.
  struct stat st;
  bool held = false;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && ::flock(fd, LOCK_EX | LOCK_NB) != 0)
    held = (errno == EWOULDBLOCK);
  ::close(fd);  // closing drops the probe's lock, if it got one
  return held;
}

void markRunning() {
  if (!std::getenv("XDG_RUNTIME_DIR") || *std::getenv("XDG_RUNTIME_DIR") != '/') {
    const std::string dir = privateMarkerFolder();
    (void)::mkdir(dir.c_str(), 0700);
    if (!isPrivateFolder(dir)) return;  // someone else's folder: no marker rather than a shared one
  }
  // The descriptor stays open (and the lock held) until the process ends.
  static int fd = markRunningAt(runningMarkerPath());
  (void)fd;
}

bool runningElsewhere() {
  const std::string path = runningMarkerPath();
  const std::string dir = path.substr(0, path.rfind('/'));
  if ((!std::getenv("XDG_RUNTIME_DIR") || *std::getenv("XDG_RUNTIME_DIR") != '/') && !isPrivateFolder(dir)) return false;
  return runningElsewhereAt(path);
}
