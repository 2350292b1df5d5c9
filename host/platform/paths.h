#pragma once
// Where the program and its files live on this system.
#include <optional>
#include <string>

// The running executable's absolute path (/proc/self/exe); nullopt when it can't be had.
std::optional<std::string> executablePath();

// The folder for temporary files: $TMPDIR when set, else /tmp.
std::string tempFolder();

// The data file's path when -data is empty.
std::string defaultDataPath();

// The rule behind defaultDataPath, with the system's answers passed in:
// no executable path, or its folder (lower case) containing the temp folder (lower case):
// "fadenschachtel.json" (relative); a folder that can't be written: dataHome joined with
// "fadenschachtel/fadenschachtel.json"; else the executable's folder joined with the name.
std::string defaultDataPathFor(const std::optional<std::string>& exePath, const std::string& tempDir,
                               bool exeFolderWritable, const std::string& dataHome);

// $XDG_DATA_HOME, else ~/.local/share.
std::string dataHome();

// The user's home folder ($HOME, else the password database); empty when unknown.
std::string homeFolder();

// The save dialog's default folder: the XDG Documents folder when it exists, else the home
// folder; empty when there is no home folder.
std::string documentsFolder();

// Where a run without a window writes exported files when no -savedir is given: the XDG
// Download folder when it exists, else the home folder; empty when there is no home folder.
std::string downloadsFolder();

// The value of the variable `name` (XDG_DOWNLOAD_DIR, ...) in a user-dirs.dirs text, with $HOME
// expanded; empty when the text names none or names the home folder itself.
std::string userDirFromUserDirs(const std::string& text, const std::string& home, const std::string& name);

// The value of XDG_DOCUMENTS_DIR in a user-dirs.dirs text, with $HOME expanded; empty when the
// text names none or names the home folder itself (which XDG uses to mean "not set").
std::string documentsDirFromUserDirs(const std::string& text, const std::string& home);

// The build date when not empty; else the executable's modification date (local time,
// YYYY-MM-DD); else empty.
std::string effectiveBuildDate();
std::string effectiveBuildDateFor(const std::string& buildDate, const std::optional<std::string>& exePath);
