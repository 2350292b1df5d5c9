#include "platform/running_marker.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/paths.h"

std::string runningMarkerPath() {
  if (const char* r = std::getenv("XDG_RUNTIME_DIR"); r && *r == '/')
    return std::string(r) + "/Fadenschachtel-laeuft.lock";
  return tempFolder() + "/Fadenschachtel-laeuft-" + std::to_string(::getuid()) + ".lock";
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
  bool held = false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) held = (errno == EWOULDBLOCK);
  ::close(fd);  // closing drops the probe's lock, if it got one
  return held;
}

void markRunning() {
  // The descriptor stays open (and the lock held) until the process ends.
  static int fd = markRunningAt(runningMarkerPath());
  (void)fd;
}

bool runningElsewhere() { return runningElsewhereAt(runningMarkerPath()); }
