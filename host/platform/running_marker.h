#pragma once
// The running marker: tells a -quit launch whether an instance runs in this session.
// A lock file held with flock for the life of the process; the lock, not the file, is the mark,
// so a crashed instance leaves no stale marker behind.
#include <string>

// $XDG_RUNTIME_DIR/Fadenschachtel-laeuft.lock, else Fadenschachtel-laeuft.lock in the folder
// "fadenschachtel-<uid>" of the temp folder, which only this user may enter.
std::string runningMarkerPath();
// A folder (not a symlink) of this user that no one else may enter.
bool isPrivateFolder(const std::string& dir);

// Holds a shared lock on the marker until the process ends; a failure is ignored.
void markRunning();
// True when another open marker of this user holds the lock.
bool runningElsewhere();

// The same at an explicit path, for tests. markRunningAt answers the descriptor it keeps open
// (-1 on failure).
int markRunningAt(const std::string& path);
bool runningElsewhereAt(const std::string& path);
