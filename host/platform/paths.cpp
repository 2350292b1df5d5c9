#include "platform/paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/posix_io.h"
#include "text.h"

namespace {

constexpr const char* fileName = "fadenschachtel.json";

std::string join(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

bool isFolder(const std::string& p) {
  struct stat st {};
  return !p.empty() && ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::optional<std::string> executablePath() {
  std::vector<char> buf(4096);
  ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
  if (n <= 0 || std::size_t(n) >= buf.size()) return std::nullopt;
  return std::string(buf.data(), std::size_t(n));
}

std::string tempFolder() {
  const char* t = std::getenv("TMPDIR");
  return t && *t ? t : "/tmp";
}

std::string homeFolder() {
  if (const char* h = std::getenv("HOME"); h && *h) return h;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "";
}

std::string dataHome() {
  if (const char* d = std::getenv("XDG_DATA_HOME"); d && *d == '/') return d;
  return join(homeFolder(), ".local/share");
}

std::string defaultDataPathFor(const std::optional<std::string>& exePath, const std::string& tempDir,
                               bool exeFolderWritable, const std::string& home) {
  if (!exePath) return fileName;
  const std::string folder = folderOf(*exePath);
  if (asciiLower(folder).find(asciiLower(tempDir)) != std::string::npos) return fileName;
  // An installed program can't write beside itself; the user's data folder takes the file.
  if (!exeFolderWritable) return join(join(home, "fadenschachtel"), fileName);
  return join(folder, fileName);
}

std::string defaultDataPath() {
  auto exe = executablePath();
  bool writable = exe && ::access(folderOf(*exe).c_str(), W_OK) == 0;
  return defaultDataPathFor(exe, tempFolder(), writable, dataHome());
}

std::string documentsDirFromUserDirs(const std::string& text, const std::string& home) {
  return userDirFromUserDirs(text, home, "XDG_DOCUMENTS_DIR");
}

std::string userDirFromUserDirs(const std::string& text, const std::string& home, const std::string& name) {
  std::istringstream in(text);
  std::string line, found;
  while (std::getline(in, line)) {
    auto start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    line = line.substr(start);
    const std::string key = name + "=";
    if (line.rfind(key, 0) != 0) continue;
    std::string v = line.substr(key.size());
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    if (v.rfind("$HOME", 0) == 0) v = home + v.substr(5);
    else if (v.empty() || v.front() != '/') continue;  // only absolute or $HOME-relative paths count
    found = v;
  }
  while (found.size() > 1 && found.back() == '/') found.pop_back();
  std::string h = home;
  while (h.size() > 1 && h.back() == '/') h.pop_back();
  if (found == h) return "";
  return found;
}

namespace {

// The folder user-dirs.dirs names under `name`, else home joined with `fallback`, when it exists;
// else the home folder; empty without a home folder.
std::string userFolder(const std::string& name, const std::string& fallback) {
  const std::string home = homeFolder();
  if (home.empty()) return "";
  std::string config;
  if (const char* c = std::getenv("XDG_CONFIG_HOME"); c && *c == '/') config = c;
  else config = join(home, ".config");
  std::ifstream f(join(config, "user-dirs.dirs"));
  std::string docs;
  if (f) {
    std::stringstream ss;
    ss << f.rdbuf();
    docs = userDirFromUserDirs(ss.str(), home, name);
  }
  if (docs.empty()) docs = join(home, fallback);
  return isFolder(docs) ? docs : home;
}

}  // namespace

std::string documentsFolder() { return userFolder("XDG_DOCUMENTS_DIR", "Documents"); }

std::string downloadsFolder() { return userFolder("XDG_DOWNLOAD_DIR", "Downloads"); }

std::string effectiveBuildDateFor(const std::string& buildDate, const std::optional<std::string>& exePath) {
  if (!buildDate.empty()) return buildDate;
  if (!exePath) return "";
  struct stat st {};
  if (::stat(exePath->c_str(), &st) != 0) return "";
  std::tm local{};
  if (!::localtime_r(&st.st_mtime, &local)) return "";
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &local);
  return buf;
}

std::string effectiveBuildDate() {
#ifdef FS_BUILD_DATE
  return effectiveBuildDateFor(FS_BUILD_DATE, executablePath());
#else
  return effectiveBuildDateFor("", executablePath());
#endif
}
