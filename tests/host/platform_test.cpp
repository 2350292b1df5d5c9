#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/error_report.h"
#include "platform/paths.h"
#include "platform/posix_io.h"
#include "platform/sys_error.h"
#include "platform/running_marker.h"

namespace fs = std::filesystem;

namespace {

struct tempDir {
  fs::path path;
  tempDir() {
    std::string t = (fs::temp_directory_path() / "fs-platform-XXXXXX").string();
    path = ::mkdtemp(t.data());
  }
  ~tempDir() { fs::remove_all(path); }
};

TEST(DefaultDataPath, FollowsTheExecutable) {
  struct row {
    const char* what;
    std::optional<std::string> exe;
    std::string temp;
    bool writable;
    std::string want;
  } const rows[] = {
      {"ordinary folder", "/opt/fs/fadenschachtel", "/tmp", true, "/opt/fs/fadenschachtel.json"},
      {"executable path unknown", std::nullopt, "/tmp", true, "fadenschachtel.json"},
      {"inside the temp folder", "/tmp/fadenschachtel", "/tmp", true, "fadenschachtel.json"},
      {"below it, other letter case", "/TMP/Downloads/x/fadenschachtel", "/tmp", true, "fadenschachtel.json"},
      // "contains anywhere", so a temp folder named inside a longer path counts as well
      {"temp text in the middle", "/home/a/tmpstuff/fadenschachtel", "/tmp", true, "fadenschachtel.json"},
      {"read-only installed folder", "/usr/bin/fadenschachtel", "/tmp", false,
       "/home/a/.local/share/fadenschachtel/fadenschachtel.json"},
      {"temp rule before the writability rule", "/tmp/ro/fadenschachtel", "/tmp", false, "fadenschachtel.json"},
      {"executable at the root", "/fadenschachtel", "/tmp", true, "/fadenschachtel.json"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(defaultDataPathFor(r.exe, r.temp, r.writable, "/home/a/.local/share"), r.want);
  }
}

TEST(DocumentsFolder, ReadsUserDirs) {
  struct row {
    const char* what;
    std::string text;
    std::string want;
  } const rows[] = {
      {"German desktop", "# comment\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n",
       "/home/a/Dokumente"},
      {"absolute path", "XDG_DOCUMENTS_DIR=\"/data/docs/\"", "/data/docs"},
      {"set to home means unset", "XDG_DOCUMENTS_DIR=\"$HOME/\"", ""},
      {"commented out", "#XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"", ""},
      {"relative path is ignored", "XDG_DOCUMENTS_DIR=\"Dokumente\"", ""},
      {"none", "", ""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(documentsDirFromUserDirs(r.text, "/home/a"), r.want);
  }
}

TEST(DocumentsFolder, FallsBackToHomeWhenDocumentsIsMissing) {
  tempDir home;
  std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  std::string oldCfg = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
  ::setenv("HOME", home.path.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (home.path / "cfg").c_str(), 1);
  EXPECT_EQ(documentsFolder(), home.path.string());
  fs::create_directory(home.path / "Documents");
  EXPECT_EQ(documentsFolder(), (home.path / "Documents").string());
  fs::create_directories(home.path / "cfg");
  fs::create_directory(home.path / "Dokumente");
  std::ofstream(home.path / "cfg" / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
  EXPECT_EQ(documentsFolder(), (home.path / "Dokumente").string());
  ::setenv("HOME", oldHome.c_str(), 1);
  if (oldCfg.empty()) ::unsetenv("XDG_CONFIG_HOME");
  else ::setenv("XDG_CONFIG_HOME", oldCfg.c_str(), 1);
}

TEST(BuildDate, FallsBackToTheExecutablesModificationDate) {
  EXPECT_EQ(effectiveBuildDateFor("2026-11-14", std::nullopt), "2026-11-14");
  EXPECT_EQ(effectiveBuildDateFor("", std::nullopt), "");
  EXPECT_EQ(effectiveBuildDateFor("", std::string("/nonexistent/fadenschachtel")), "");

  tempDir dir;
  auto exe = dir.path / "fadenschachtel";
  std::ofstream(exe) << "x";
  std::tm when{};
  when.tm_year = 2024 - 1900;
  when.tm_mon = 1;  // February 29th: a date a naive formatter gets wrong
  when.tm_mday = 29;
  when.tm_hour = 12;
  when.tm_isdst = -1;
  timespec times[2] = {{std::mktime(&when), 0}, {std::mktime(&when), 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, exe.c_str(), times, 0), 0);
  EXPECT_EQ(effectiveBuildDateFor("", exe.string()), "2024-02-29");
}

TEST(RunningMarker, HeldOnlyWhileAnInstanceHoldsIt) {
  tempDir dir;
  const std::string path = (dir.path / "marker.lock").string();
  EXPECT_FALSE(runningElsewhereAt(path)) << "no file yet";

  // Another process marks and ends: the file stays, but no lock is held any more.
  pid_t child = ::fork();
  if (child == 0) _exit(markRunningAt(path) >= 0 ? 0 : 1);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(fs::exists(path));
  EXPECT_FALSE(runningElsewhereAt(path)) << "a crashed or ended instance leaves no marker";

  int fd = markRunningAt(path);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(runningElsewhereAt(path));
  int second = markRunningAt(path);  // a second launch marks as well
  EXPECT_GE(second, 0);
  EXPECT_TRUE(runningElsewhereAt(path)) << "the probe must not steal or drop the lock";
  ::close(fd);
  ::close(second);
  EXPECT_FALSE(runningElsewhereAt(path));
}

TEST(RunningMarker, RefusesASymlinkPlantedUnderItsName) {
  tempDir dir;
  const auto target = dir.path / "victim";
  std::ofstream(target) << "keep";
  const auto link = dir.path / "marker.lock";
  fs::create_symlink(target, link);
  EXPECT_EQ(markRunningAt(link.string()), -1);
  EXPECT_FALSE(runningElsewhereAt(link.string()));
}

// Another user who creates and locks a marker where this user's would be must not make a
// -quit launch believe a window runs. Needs root to make a file of another user.
TEST(RunningMarker, AMarkerOfAnotherUserIsNoWindowOfOurs) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
  tempDir dir;
  const std::string path = (dir.path / "marker.lock").string();
  int fd = markRunningAt(path);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(runningElsewhereAt(path));
  ASSERT_EQ(::fchown(fd, 4242, 4242), 0);
  EXPECT_FALSE(runningElsewhereAt(path)) << "a locked marker of uid 4242 counted as ours";
  ::close(fd);
}

// Without XDG_RUNTIME_DIR the marker lies in a folder of this user's own below the temp folder,
// never in the shared temp folder itself; a folder of that name that others may enter is not used.
TEST(RunningMarker, WithoutARuntimeFolderTheMarkerIsInAPrivateFolder) {
  tempDir dir;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string savedRuntime = runtime ? runtime : "";
  const char* tmp = std::getenv("TMPDIR");
  const std::string savedTmp = tmp ? tmp : "";
  ::unsetenv("XDG_RUNTIME_DIR");
  ::setenv("TMPDIR", dir.path.c_str(), 1);
  const std::string path = runningMarkerPath();
  const std::string folder = (dir.path / ("fadenschachtel-" + std::to_string(::geteuid()))).string();
  EXPECT_EQ(path, folder + "/Fadenschachtel-laeuft.lock");
  EXPECT_FALSE(isPrivateFolder(folder)) << "not made yet";
  ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
  ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
  EXPECT_FALSE(isPrivateFolder(folder)) << "others may enter it";
  int fd = markRunningAt(path);  // someone else's marker in the open folder
  ASSERT_GE(fd, 0);
  EXPECT_FALSE(runningElsewhere()) << "a marker in a folder others may write counted";
  ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);
  EXPECT_TRUE(isPrivateFolder(folder));
  EXPECT_TRUE(runningElsewhere());
  ::close(fd);
  if (!savedRuntime.empty()) ::setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
  if (savedTmp.empty())
    ::unsetenv("TMPDIR");
  else
    ::setenv("TMPDIR", savedTmp.c_str(), 1);
}

// System error texts reach the user inside German sentences: the common ones in German
// whatever the locale (without a window it is the C locale's English).
TEST(ErrnoText, CommonFailuresInGerman) {
  const struct {
    int err;
    const char* text;
  } rows[] = {
      {EISDIR, "ist ein Ordner"},
      {ENOENT, "Datei oder Ordner nicht vorhanden"},
      {EACCES, "keine Berechtigung"},
      {ENOSPC, "kein Platz mehr auf dem Datenträger"},
      {EROFS, "Datenträger ist schreibgeschützt"},
      {EMFILE, "zu viele offene Dateien"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.err);
    EXPECT_EQ(errnoText(r.err), r.text);
  }
  EXPECT_EQ(errnoText(EHOSTDOWN).rfind("Systemfehler " + std::to_string(EHOSTDOWN) + " (", 0), 0u) << errnoText(EHOSTDOWN);
}

TEST(DownloadsFolder, FromUserDirsElseHome) {
  const std::string text = "# comment\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads neu\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
  EXPECT_EQ(userDirFromUserDirs(text, "/home/u", "XDG_DOWNLOAD_DIR"), "/home/u/Downloads neu");
  EXPECT_EQ(userDirFromUserDirs(text, "/home/u", "XDG_DOCUMENTS_DIR"), "/home/u/Dokumente");
  EXPECT_EQ(userDirFromUserDirs("XDG_DOWNLOAD_DIR=\"$HOME/\"\n", "/home/u", "XDG_DOWNLOAD_DIR"), "");

  tempDir home;
  const char* h = std::getenv("HOME");
  const std::string savedHome = h ? h : "";
  const char* c = std::getenv("XDG_CONFIG_HOME");
  const std::string savedConfig = c ? c : "";
  ::setenv("HOME", home.path.c_str(), 1);
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(downloadsFolder(), home.path.string()) << "no Downloads folder: the home folder";
  fs::create_directories(home.path / "Downloads");
  EXPECT_EQ(downloadsFolder(), (home.path / "Downloads").string());
  fs::create_directories(home.path / ".config");
  fs::create_directories(home.path / "Heruntergeladen");
  std::ofstream(home.path / ".config" / "user-dirs.dirs") << "XDG_DOWNLOAD_DIR=\"$HOME/Heruntergeladen\"\n";
  EXPECT_EQ(downloadsFolder(), (home.path / "Heruntergeladen").string());
  ::setenv("HOME", savedHome.c_str(), 1);
  if (!savedConfig.empty()) ::setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
}

TEST(Fatal, FormatsAndEndsWithStatus1) {
  EXPECT_EQ(formatMessage("Datendatei: %v", "mkdir /x: Keine Berechtigung"), "Datendatei: mkdir /x: Keine Berechtigung");
  EXPECT_EQ(formatMessage("a %v b %v %", "X"), "a X b X %");
  EXPECT_EXIT(fatal("Datendatei: %v", "kaputt"), ::testing::ExitedWithCode(1), "^Datendatei: kaputt\n$");
}

}  // namespace

namespace {

std::string fileText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}
void fileWrite(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }

}  // namespace

// The exchanging replace tells exactly what it displaced: nothing, the file the caller had read,
// or another program's file that arrived after the caller's look.
TEST(ReplaceFileExchanging, SaysWhatItDisplaced) {
  struct Case {
    const char* name;
    const char* before;    // nullptr: no file at the path
    const char* expected;  // what the caller read there; nullptr: nothing
    bool existed;
  } cases[] = {
      {"nothing there", nullptr, nullptr, false},
      {"the file the caller read", "alt", "alt", true},
      {"another program's file, written after the caller's look", "fremd", "alt", true},
      {"a file where the caller found none", "fremd", nullptr, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tempDir t;
    const fs::path data = t.path / "daten.json";
    if (c.before) fileWrite(data, c.before);
    const std::string expected = c.expected ? c.expected : "";
    auto d = replaceFileExchanging(data.string(), "neu", 0600, c.expected ? &expected : nullptr);
    ASSERT_TRUE(d) << d.error().message;
    EXPECT_TRUE(d->seen);
    EXPECT_TRUE(d->written);
    EXPECT_EQ(d->existed, c.existed);
    EXPECT_EQ(fileText(data), "neu");
    if (!c.existed) {
      EXPECT_TRUE(d->leftAt.empty());
      EXPECT_EQ(std::distance(fs::directory_iterator(t.path), fs::directory_iterator()), 1);
      continue;
    }
    EXPECT_EQ(d->bytes, c.before);
    // The displaced file waits beside the data file under a name that start-up looks for.
    EXPECT_EQ(fs::path(d->leftAt).parent_path(), t.path);
    const std::string waiting = fs::path(d->leftAt).filename().string();
    EXPECT_TRUE(waiting.starts_with(".daten.json.") && waiting.ends_with(".verdraengt")) << waiting;
    EXPECT_EQ(fileText(d->leftAt), c.before);
  }
}

TEST(ReplaceFileExchanging, PutsAFolderBackAndSavesNothing) {
  tempDir t;
  const fs::path data = t.path / "daten.json";
  fs::create_directory(data);
  fileWrite(data / "drin", "x");
  auto d = replaceFileExchanging(data.string(), "neu", 0600, nullptr);
  ASSERT_FALSE(d);
  EXPECT_EQ(d.error().message, "Datei " + data.string() + " kann nicht ersetzt werden: ist ein Ordner");
  EXPECT_EQ(fileText(data / "drin"), "x");
  EXPECT_EQ(std::distance(fs::directory_iterator(t.path), fs::directory_iterator()), 1) << "nothing left beside it";
}
