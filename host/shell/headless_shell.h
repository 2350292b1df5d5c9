#pragma once
// The shell without a window, for tests and machines without a display. The page is opened in
// any browser through the one-time launch address printed as the first line on stdout.
//
// There is no page here to evaluate scripts in, so every script behaves as in a page that
// publishes no hooks: it falls back to asking the host to quit (windowOptions::pageQuit).
// SIGINT is a close attempt through the before-close callback; SIGTERM ends the shell at once
// (the shutdown callback still runs). Both are caught by handlers that only write to a pipe, so
// they arrive whichever thread the kernel picks, libraries' own threads included.
#include <memory>
#include <string>

#include "shell/shell.h"

// saveDir: where the save dialog's proposed name is written; empty = every save is a cancel.
std::unique_ptr<shell> newHeadlessShell(std::string saveDir);
