#pragma once
// The command line: options, usage listing and exit statuses.
#include <string>
#include <vector>

struct Options {
  int port = 8765;       // the share server wants port + 1
  std::string data;      // empty: defaultDataPath()
  bool quit = false;     // only ask a running instance to end
  bool nobrowser = false;  // accepted, no effect
  bool keep = false;       // accepted, no effect
  bool headless = false;   // no window; the first stdout line is the launch address
  std::string savedir;     // headless: where SaveFile writes; empty = every save is a cancel
  bool automation = false; // WebKitWebDriver may drive the window; no single-instance lock
};

enum ExitStatus { exitOk = 0, exitFailure = 1, exitUsage = 2 };

struct ParseOutcome {
  bool run = false;     // false: end at once with `status`, after writing `message` to stderr
  int status = exitOk;
  std::string message;  // error line and/or usage listing
  Options opts;
};

// Parses the arguments after the program path. One or two leading dashes; a value after "=" or
// as the next argument; a switch takes no next argument but accepts "=true"/"=false".
// Parsing stops after "--" or at the first argument that is not an option.
ParseOutcome parseCommandLine(const std::vector<std::string>& args);

// Every option with its help text.
std::string usage();
