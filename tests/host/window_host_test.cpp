#include "window_host.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

struct fakeShell : shellContext {
  std::vector<std::string> scripts;
  int closes = 0, fronts = 0, iconCalls = 0;
  std::vector<std::string> opened;
  std::vector<saveDialog> dialogs;
  Result<std::string> answer = std::string();

  void evaluate(const std::string& s) override { scripts.push_back(s); }
  void close() override { ++closes; }
  void bringToFront() override { ++fronts; }
  void openInBrowser(const std::string& u) override { opened.push_back(u); }
  Result<std::string> chooseSavePath(const saveDialog& d) override {
    dialogs.push_back(d);
    return answer;
  }
  void setIcons(std::span<const EmbeddedFile>) override { ++iconCalls; }
};

// A manual clock and a scheduler that keeps tasks until the test runs them.
struct fixture : ::testing::Test {
  std::chrono::steady_clock::time_point t{std::chrono::hours(1000)};
  std::vector<std::pair<std::chrono::milliseconds, std::function<void()>>> tasks;
  windowHost host{[this] { return t; }, [this](auto d, auto f) { tasks.emplace_back(d, std::move(f)); }};
  fakeShell shell;

  void runTasks() {
    auto now = std::move(tasks);
    tasks.clear();
    for (auto& [d, f] : now) f();
  }
};

const std::string closeScript =
    R"(window.fsCloseRequested ? window.fsCloseRequested() : fetch("/api/quit", {method: "POST", headers: {"X-Fadenschachtel-Session": sessionStorage.getItem("fadenschachtel-session")}}))";
const std::string quitScript = R"(window.fsQuitNow ? window.fsQuitNow() : fetch("/api/quit", {method: "POST", headers: {"X-Fadenschachtel-Session": sessionStorage.getItem("fadenschachtel-session")}}))";

using CloseHandshake = fixture;

TEST_F(CloseHandshake, FirstAttemptAsksThePageAndKeepsTheWindow) {
  host.onStart(shell);
  EXPECT_TRUE(host.beforeClose(shell));
  EXPECT_EQ(shell.scripts, std::vector<std::string>{closeScript});
}

// Each row: a sequence of events and, for every close attempt, whether the window stays open.
TEST_F(CloseHandshake, StateTable) {
  struct step {
    char event;  // 'c' close attempt, 'a' close-ack, 'q' Quit, '+' advance the clock
    std::chrono::milliseconds advance{0};
    bool keepsOpen = false;  // for 'c'
  };
  struct row {
    const char* what;
    std::vector<step> steps;
  } const rows[] = {
      {"unanswered: attempt 1 s later asks again and restarts the 3 s",
       {{'c', 0ms, true}, {'+', 1000ms}, {'c', 0ms, true}, {'+', 2500ms}, {'c', 0ms, true}}},
      {"unanswered: exactly 3 s later still asks", {{'c', 0ms, true}, {'+', 3000ms}, {'c', 0ms, true}}},
      {"unanswered: more than 3 s later closes", {{'c', 0ms, true}, {'+', 3001ms}, {'c', 0ms, false}}},
      {"acknowledged: always asks again, however late",
       {{'c', 0ms, true}, {'a'}, {'+', 60000ms}, {'c', 0ms, true}}},
      {"asked again after an ack: unanswered 3 s later closes",
       {{'c', 0ms, true}, {'a'}, {'c', 0ms, true}, {'+', 3001ms}, {'c', 0ms, false}}},
      {"an ack before any question does not stop the first question", {{'a'}, {'c', 0ms, true}}},
      {"quitting lets every attempt through", {{'q'}, {'c', 0ms, false}, {'c', 0ms, false}}},
      {"quitting wins over a fresh question", {{'c', 0ms, true}, {'q'}, {'c', 0ms, false}}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    windowHost h{[this] { return t; }, [](auto, auto) {}};
    fakeShell s;
    h.onStart(s);
    int attempts = 0, asked = 0;
    for (const auto& st : r.steps) {
      switch (st.event) {
        case 'c': {
          ++attempts;
          bool open = h.beforeClose(s);
          EXPECT_EQ(open, st.keepsOpen) << "attempt " << attempts;
          if (open) ++asked;
          break;
        }
        case 'a': h.CloseAck(); break;
        case 'q': h.Quit(); break;
        case '+': t += st.advance; break;
      }
    }
    // The page is asked exactly when the window stays open.
    EXPECT_EQ(int(s.scripts.size()), asked);
  }
}

TEST_F(CloseHandshake, QuitClosesThroughTheShellOnlyWithAContext) {
  host.Quit();
  EXPECT_TRUE(host.quitting());
  EXPECT_EQ(shell.closes, 0);
  host.onStart(shell);
  host.Quit();
  EXPECT_EQ(shell.closes, 1);
  EXPECT_FALSE(host.beforeClose(shell));
}

using QuitRequest = fixture;

TEST_F(QuitRequest, AsksThePageAndQuitsThreeSecondsLaterInAnyCase) {
  host.requestQuit();  // no context yet: nothing at all
  EXPECT_TRUE(tasks.empty());
  EXPECT_FALSE(host.quitting());

  host.onStart(shell);
  host.requestQuit();
  EXPECT_EQ(shell.scripts, std::vector<std::string>{quitScript});
  ASSERT_EQ(tasks.size(), 1u);
  EXPECT_EQ(tasks[0].first, 3000ms);
  EXPECT_FALSE(host.quitting());
  runTasks();
  EXPECT_TRUE(host.quitting());
  EXPECT_EQ(shell.closes, 1);
}

TEST_F(QuitRequest, SecondLaunchQuitsOnlyForExactlyQuit) {
  host.onStart(shell);
  struct row {
    std::vector<std::string> args;
    bool quits;
  } const rows[] = {
      {{"-quit"}, true},
      {{"-data", "x.json", "--quit"}, true},
      {{"-quit=true"}, false},  // written differently: only brought to the front
      {{"-QUIT"}, false},
      {{}, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(::testing::PrintToString(r.args));
    shell = fakeShell{};
    host.onSecondInstance(r.args, "/home/a");
    EXPECT_EQ(shell.scripts.size(), r.quits ? 1u : 0u);
    EXPECT_EQ(shell.fronts, r.quits ? 0 : 1);
  }
}

using HostServices = fixture;

TEST_F(HostServices, WindowOperationsWithoutContextDoNothing) {
  host.OpenURL("https://example.org/");
  host.setWindowIcons();
  host.onSecondInstance({}, "/");
  auto saved = host.SaveFile("a.html", "x");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved.value(), "");
  host.onStart(shell);
  EXPECT_TRUE(shell.opened.empty());
  EXPECT_EQ(shell.iconCalls, 0);
  EXPECT_EQ(shell.fronts, 0);

  host.OpenURL("https://example.org/");
  EXPECT_EQ(shell.opened, std::vector<std::string>{"https://example.org/"});
  EXPECT_EQ(host.Shell(), "desktop");
}

TEST_F(HostServices, PageReadySetsIconsAtOnceAndAgainAfter1500ms) {
  host.onStart(shell);
  host.onPageReady(shell);
  EXPECT_EQ(shell.iconCalls, 1);
  ASSERT_EQ(tasks.size(), 1u);
  EXPECT_EQ(tasks[0].first, 1500ms);
  runTasks();
  EXPECT_EQ(shell.iconCalls, 2);
}

TEST(SaveFilter, ByExtension) {
  struct row {
    std::string name, ext, label, pattern;
  } const rows[] = {
      {"groessen-2026-05-01.html", ".html", "Webseite (*.html)", "*.html"},
      {"EXPORT.JSON", ".json", "Fadenschachtel-Daten (*.json)", "*.json"},
      {"masse-2026-05-01.csv", ".csv", "Tabelle (*.csv)", "*.csv"},
      {"Anna.VIT", ".vit", "Maßdatei (*.vit)", "*.vit"},
      {"liste.htm", ".htm", "Alle Dateien (*.*)", "*.*"},
      {"export", "", "Alle Dateien (*.*)", "*.*"},
      {"ordner.v2/datei", "", "Alle Dateien (*.*)", "*.*"},  // the dot belongs to a folder
      {"ordner.v2\\datei", "", "Alle Dateien (*.*)", "*.*"},
      {".bashrc", ".bashrc", "Alle Dateien (*.*)", "*.*"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    auto f = saveFilterFor(r.name);
    EXPECT_EQ(f.extension, r.ext);
    EXPECT_EQ(f.label, r.label);
    EXPECT_EQ(f.pattern, r.pattern);
  }
}

struct SaveFile : fixture {
  fs::path dir;
  void SetUp() override {
    std::string t = (fs::temp_directory_path() / "fs-save-XXXXXX").string();
    dir = ::mkdtemp(t.data());
    host.defaultFolder = [this] { return dir.string(); };
    host.onStart(shell);
  }
  void TearDown() override { fs::remove_all(dir); }
  static std::string read(const fs::path& p) {
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
};

TEST_F(SaveFile, ShowsTheDialogAndAppliesTheExtensionRule) {
  struct row {
    const char* what;
    std::string name, typed, want;
  } const rows[] = {
      {"no extension typed: .html appended", "groessen-2026-05-01.html", "liste", "liste.html"},
      {".htm typed: nothing appended", "groessen.html", "liste.htm", "liste.htm"},
      {"upper-case extension appended in lower case", "EXPORT.JSON", "daten", "daten.json"},
      {"name without extension: nothing appended", "export", "notiz", "notiz"},
      {"dot in a folder name does not count", "a.html", "sub.d/liste", "sub.d/liste.html"},
  };
  fs::create_directory(dir / "sub.d");
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    shell.dialogs.clear();
    shell.answer = (dir / r.typed).string();
    auto saved = host.SaveFile(r.name, "inhalt");
    ASSERT_TRUE(saved) << saved.error().message;
    EXPECT_EQ(saved.value(), (dir / r.want).string());
    EXPECT_EQ(read(dir / r.want), "inhalt");
    struct stat st {};
    ASSERT_EQ(::stat((dir / r.want).c_str(), &st), 0);
    mode_t mask = ::umask(0);
    ::umask(mask);
    // Exports hold the same personal data as the data file: owner-only, less what the umask takes.
    EXPECT_EQ(st.st_mode & 0777, 0600u & ~mask);
    ASSERT_EQ(shell.dialogs.size(), 1u);
    EXPECT_EQ(shell.dialogs[0].title, "Speichern unter");
    EXPECT_EQ(shell.dialogs[0].name, r.name);
    EXPECT_EQ(shell.dialogs[0].folder, dir.string());
    EXPECT_EQ(shell.dialogs[0].filterLabel, saveFilterFor(r.name).label);
  }
}

TEST_F(SaveFile, ReplacesAnExistingFileWhole) {
  std::ofstream(dir / "a.html") << "a much longer previous content";
  shell.answer = (dir / "a.html").string();
  ASSERT_TRUE(host.SaveFile("a.html", "neu"));
  EXPECT_EQ(read(dir / "a.html"), "neu");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "a temporary file was left";
}

// A symlink at the chosen path (planted in a shared folder, say) must not redirect the write.
TEST_F(SaveFile, SymlinkAtTheChosenPathIsReplacedNotFollowed) {
  std::ofstream(dir / "elsewhere.txt") << "not yours to overwrite";
  fs::create_symlink(dir / "elsewhere.txt", dir / "a.html");
  shell.answer = (dir / "a.html").string();
  auto saved = host.SaveFile("a.html", "neu");
  ASSERT_TRUE(saved) << saved.error().message;
  EXPECT_EQ(read(dir / "elsewhere.txt"), "not yours to overwrite");
  EXPECT_FALSE(fs::is_symlink(dir / "a.html"));
  EXPECT_EQ(read(dir / "a.html"), "neu");
}

TEST_F(SaveFile, CancelAndFailures) {
  shell.answer = std::string();
  auto cancelled = host.SaveFile("a.html", "x");
  ASSERT_TRUE(cancelled);
  EXPECT_EQ(cancelled.value(), "");
  EXPECT_TRUE(fs::is_empty(dir));

  shell.answer = Error{"Dialog kaputt"};
  auto failed = host.SaveFile("a.html", "x");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message, "Dialog kaputt");

  shell.answer = (dir / "fehlt" / "a.html").string();
  auto unwritable = host.SaveFile("a.html", "x");
  ASSERT_FALSE(unwritable);
  EXPECT_EQ(unwritable.error().message.rfind("Datei " + (dir / "fehlt" / "a.html").string() + " kann nicht gespeichert werden: ", 0), 0u)
      << unwritable.error().message;
}

}  // namespace

#include "log.h"
#include "shell/headless_shell.h"

#include <thread>

namespace {

TEST(HeadlessShell, SaveDialogAnswersAPathInTheSaveFolderOrACancel) {
  auto withDir = newHeadlessShell("/srv/ablage");
  windowOptions o;
  shellContext* ctx = nullptr;
  // The context is the shell itself; reach it through onStart as the host does.
  o.onStart = [&](shellContext& c) { ctx = &c; c.close(); };
  o.beforeClose = [](shellContext&) { return false; };
  ::testing::internal::CaptureStdout();
  ASSERT_TRUE(withDir->run(o));
  ::testing::internal::GetCapturedStdout();
  ASSERT_NE(ctx, nullptr);
  struct row {
    std::string name, want;
  } const rows[] = {
      {"groessen.html", "/srv/ablage/groessen.html"},
      {"../../etc/passwd", "/srv/ablage/passwd"},  // never outside the folder
      {"..", ""},
      {"", ""},
  };
  for (const auto& r : rows) {
    auto p = ctx->chooseSavePath({"Speichern unter", "", r.name, "", ""});
    ASSERT_TRUE(p);
    EXPECT_EQ(p.value(), r.want) << r.name;
  }

  // Without a folder (start-up found neither a download nor a home folder) a save says why
  // instead of doing nothing.
  auto without = newHeadlessShell("");
  ASSERT_TRUE(without->run(o));
  auto p = ctx->chooseSavePath({"Speichern unter", "", "a.html", "", ""});
  ASSERT_FALSE(p);
  EXPECT_EQ(p.error().message,
            "Speichern nicht möglich: ohne Fenster und ohne -savedir fehlt ein Ordner (kein Download- und kein Benutzerordner gefunden)");
}

// The close handshake without a page: the first attempt asks, the question falls back to the
// page's quit, Quit closes through beforeClose, and the shutdown callback runs last.
TEST(HeadlessShell, CloseAttemptEndsThroughTheFallbackQuit) {
  Scheduler timers;
  windowHost host{std::chrono::steady_clock::now, timers.runAfter()};
  std::vector<std::string> events;
  std::mutex mu;
  auto note = [&](std::string e) {
    std::lock_guard l(mu);
    events.push_back(std::move(e));
  };
  windowOptions o;
  o.launchUrl = "http://127.0.0.1:1/einmal";
  o.onStart = [&](shellContext& c) {
    host.onStart(c);
    c.close();
  };
  o.beforeClose = [&](shellContext& c) {
    bool keep = host.beforeClose(c);
    note(keep ? "asked" : "closes");
    return keep;
  };
  o.pageQuit = [&] {
    note("pageQuit");
    host.Quit();
  };
  o.onShutdown = [&](shellContext&) { note("shutdown"); };
  auto sh = newHeadlessShell("");
  ::testing::internal::CaptureStdout();
  ASSERT_TRUE(sh->run(o));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "http://127.0.0.1:1/einmal\n");
  EXPECT_EQ(events, (std::vector<std::string>{"asked", "pageQuit", "closes", "shutdown"}));
}

TEST(HeadlessShell, RedactsTheSecretFromLogLines) {
  EXPECT_EQ(redact("http://h/x?s=geheim&t=geheim", "geheim"), "http://h/x?s=…&t=…");
  EXPECT_EQ(redact("nichts", ""), "nichts");
}

}  // namespace

#include "shell/navigation.h"

namespace {

TEST(Navigation, TheViewNeverLeavesThePagesOrigin) {
  const std::string origin = "http://127.0.0.1:8080";
  struct row {
    const char* uri;
    bool newWindow;
    navigation want;
  } const rows[] = {
      {"http://127.0.0.1:8080/", false, navigation::stay},
      {"http://127.0.0.1:8080", false, navigation::stay},
      {"http://127.0.0.1:8080/?x=1#y", false, navigation::stay},
      {"about:blank", false, navigation::stay},  // frames the page builds itself (print)
      {"blob:http://127.0.0.1:8080/4a1b", false, navigation::stay},
      // look-alikes of the origin
      {"http://127.0.0.1:80800/", false, navigation::systemBrowser},
      {"http://127.0.0.1:8080@evil.example/", false, navigation::systemBrowser},
      {"http://127.0.0.1:8080.evil.example/", false, navigation::systemBrowser},
      {"https://127.0.0.1:8080/", false, navigation::systemBrowser},
      {"http://localhost:8080/", false, navigation::systemBrowser},
      {"HTTPS://example.org/hilfe", false, navigation::systemBrowser},
      {"mailto:a@example.org", false, navigation::systemBrowser},
      {"blob:https://evil.example/1", false, navigation::refuse},
      {"file:///etc/passwd", false, navigation::refuse},
      {"javascript:alert(1)", false, navigation::refuse},
      {"data:text/html,<p>x", false, navigation::refuse},
      // new windows never open in the view
      {"https://example.org/", true, navigation::systemBrowser},
      {"http://127.0.0.1:8080/", true, navigation::refuse},
      {"about:blank", true, navigation::refuse},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.uri);
    EXPECT_EQ(decideNavigation(r.uri, origin, r.newWindow), r.want);
  }
}

}  // namespace
