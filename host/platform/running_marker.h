#pragma once
// The running marker: tells a -quit launch whether an instance runs in this session.
// A lock file held with flock for the life of the process; the lock, not the file, is the mark,
// so a crashed instance leaves no stale marker behind.
#include <string>

// $XDG_RUNTIME_DIR/Fadenschachtel-laeuft.lock, else the temp folder with the user id in the name.
std::string runningMarkerPath();

// Holds a shared lock on the marker until the process ends; a failure is ignored.
void markRunning();
// True when another open marker holds the lock.
bool runningElsewhere();

// The same at an explicit path, for tests. markRunningAt answers the descriptor it keeps open
// (-1 on failure).
int markRunningAt(const std::string& path);
bool runningElsewhereAt(const std::string& path);
