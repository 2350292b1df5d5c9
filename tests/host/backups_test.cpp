// The dated copies beside the data file: which ones a year of saves leaves, the names a restore
// accepts, and what a full disk does to a copy and to the save that made it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

#include "store/canonical_json.h"
#include "store/generations.h"
#include "store/store.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using TimePoint = std::chrono::system_clock::time_point;

// "YYYY-MM-DD" at the given UTC hour.
TimePoint at(const std::string& date, int hour = 12) {
  std::tm tm{};
  tm.tm_year = std::stoi(date.substr(0, 4)) - 1900;
  tm.tm_mon = std::stoi(date.substr(5, 2)) - 1;
  tm.tm_mday = std::stoi(date.substr(8, 2));
  tm.tm_hour = hour;
  return std::chrono::system_clock::from_time_t(::timegm(&tm));
}

std::string dateOf(TimePoint t) {
  std::time_t s = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  ::gmtime_r(&s, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
  return buf;
}

std::string daily(const std::string& date) { return "fadenschachtel-" + date + ".json"; }

// The daily names of every date from first to last, both included.
std::set<std::string> dailies(const std::string& first, const std::string& last) {
  std::set<std::string> out;
  for (TimePoint t = at(first); dateOf(t) <= last; t += std::chrono::hours(24)) out.insert(daily(dateOf(t)));
  return out;
}

std::set<std::string> operator+(std::set<std::string> a, const std::set<std::string>& b) {
  a.insert(b.begin(), b.end());
  return a;
}

std::string doc(long n, int persons = 1) {
  std::string list;
  for (int i = 0; i < persons; ++i) list += (i ? "," : "") + std::string(R"({"id":"p)") + std::to_string(i) + "\"}";
  return R"({"version":1,"n":)" + std::to_string(n) + R"(,"persons":[)" + list + R"(],"settings":{}})";
}

long numberIn(const fs::path& p) {
  auto j = nlohmann::json::parse(readAll(p), nullptr, false);
  return j.is_discarded() || !j.contains("n") ? -999 : j["n"].get<long>();
}

struct Backups : ::testing::Test {
  fs::path dir, data, folder;
  TimePoint now = at("2026-12-15", 9);
  std::unique_ptr<Store> store;
  bool mounted = false;

  void SetUp() override {
    char tmpl[] = "/tmp/backups-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir = tmpl;
    data = dir / "fadenschachtel.json";
    folder = dir / "fadenschachtel-sicherungen";
    open();
  }
  void TearDown() override {
    if (mounted) ::umount2(folder.c_str(), MNT_DETACH);
    fs::remove_all(dir);
  }
  void open() {
    auto s = NewStore(data.string(), [this] { return now; });
    ASSERT_TRUE(s) << s.error().message;
    store = std::move(s.value());
  }
  std::set<std::string> files() const {
    std::set<std::string> out;
    if (!fs::exists(folder)) return out;
    for (const auto& e : fs::directory_iterator(folder)) out.insert(e.path().filename().string());
    return out;
  }
  void save(long n, int persons = 1) {
    auto r = store->Save(doc(n, persons));
    ASSERT_TRUE(r) << r.error().message;
  }
  // Mounts a tmpfs of that size on the copies' folder; answers why when that is not possible.
  std::string mountFolder(const char* options) {
    fs::create_directories(folder);
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options) != 0)
      return std::string("cannot mount a tmpfs here (needs root with CAP_SYS_ADMIN): ") + std::strerror(errno);
    mounted = true;
    return "";
  }
};

}  // namespace

// A year and more of daily work, one save a day (two on some days). After each checkpoint day
// exactly these copies exist: every copy of the 14 latest days, plus the first copy of each of
// the 12 months up to the current one. The first save of all (the evening before) finds no data
// file and leaves no copy.
TEST_F(Backups, RetentionOverFourHundredDays) {
  struct Checkpoint {
    int day;
    std::set<std::string> want;
  };
  // Day 0 is 2026-01-20; its first month's copy is that day's, later months begin on the 1st.
  const std::vector<Checkpoint> table = {
      {0, {daily("2026-01-20")}},
      {13, dailies("2026-01-20", "2026-02-02")},  // 14 days: nothing to drop yet
      {14, dailies("2026-01-20", "2026-02-03")},  // 01-20 stays as January's copy, 01-21 is the 14th day back
      {15, std::set<std::string>{daily("2026-01-20")} + dailies("2026-01-22", "2026-02-04")},
      {100,  // 2026-04-30
       std::set<std::string>{daily("2026-01-20"), daily("2026-02-01"), daily("2026-03-01"), daily("2026-04-01")} +
           dailies("2026-04-17", "2026-04-30")},
      {345,  // 2026-12-31: January 2026 is still the 12th month back
       std::set<std::string>{daily("2026-01-20"), daily("2026-02-01"), daily("2026-03-01"), daily("2026-04-01"),
                             daily("2026-05-01"), daily("2026-06-01"), daily("2026-07-01"), daily("2026-08-01"),
                             daily("2026-09-01"), daily("2026-10-01"), daily("2026-11-01"), daily("2026-12-01")} +
           dailies("2026-12-18", "2026-12-31")},
      {346,  // 2027-01-01: January 2026 falls out; the new month's copy is among the dailies
       std::set<std::string>{daily("2026-02-01"), daily("2026-03-01"), daily("2026-04-01"), daily("2026-05-01"),
                             daily("2026-06-01"), daily("2026-07-01"), daily("2026-08-01"), daily("2026-09-01"),
                             daily("2026-10-01"), daily("2026-11-01"), daily("2026-12-01")} +
           dailies("2026-12-19", "2027-01-01")},
      {399,  // 2027-02-23
       std::set<std::string>{daily("2026-03-01"), daily("2026-04-01"), daily("2026-05-01"), daily("2026-06-01"),
                             daily("2026-07-01"), daily("2026-08-01"), daily("2026-09-01"), daily("2026-10-01"),
                             daily("2026-11-01"), daily("2026-12-01"), daily("2027-01-01"), daily("2027-02-01")} +
           dailies("2027-02-10", "2027-02-23")},
  };
  now = at("2026-01-19", 20);
  save(-1);
  EXPECT_TRUE(files().empty());
  std::size_t next = 0;
  for (int day = 0; day < 400; ++day) {
    SCOPED_TRACE("day " + std::to_string(day));
    now = at("2026-01-20", 9) + std::chrono::hours(24 * day);
    save(2 * day);
    if (day % 7 == 3) {
      now += std::chrono::hours(8);
      save(2 * day + 1);  // a second save the same day makes no second copy
    }
    const std::string today = dateOf(now);
    // Today's copy holds the last document of an earlier day, not today's first.
    const long before = day == 0 ? -1 : ((day - 1) % 7 == 3 ? 2 * (day - 1) + 1 : 2 * (day - 1));
    ASSERT_EQ(numberIn(folder / daily(today)), before);
    auto present = files();
    ASSERT_LE(present.size(), 26u);
    if (next < table.size() && table[next].day == day) {
      EXPECT_EQ(present, table[next].want) << today;
      ++next;
    }
  }
  EXPECT_EQ(next, table.size());
}

// Weeks without use: the last days of work before the pause stay, and so do import and restore
// copies of those days; a file of another name in the folder is never touched.
TEST_F(Backups, APauseKeepsTheLastDaysBeforeItAndForeignFilesStay) {
  now = at("2026-03-01", 8);
  save(0);
  for (int day = 1; day <= 20; ++day) {
    now = at("2026-03-01", 8) + std::chrono::hours(24 * day);
    save(day);
  }
  fs::create_directories(folder);
  writeAll(folder / "meine-notiz.txt", "bleibt");
  writeAll(folder / "fadenschachtel-2025-01-01.json.alt", "bleibt");
  now = at("2026-03-21", 15);
  auto imp = store->KeepBeforeImport();
  ASSERT_TRUE(imp) << imp.error().message;
  EXPECT_EQ(*imp, "fadenschachtel-2026-03-21-import-150000.json");
  // 40 days later, the next save: March's first copy and the 13 latest days before the pause
  // (with their import copy) stay beside the new day.
  now = at("2026-04-30", 10);
  save(99);
  auto want = std::set<std::string>{daily("2026-03-02"), "meine-notiz.txt", "fadenschachtel-2025-01-01.json.alt",
                                    "fadenschachtel-2026-03-21-import-150000.json", daily("2026-04-30")} +
              dailies("2026-03-09", "2026-03-21");
  EXPECT_EQ(files(), want);
}

// The list reads the date from the name and counts the persons in the file; a broken file is
// listed with its persons unknown, a symlink under a fitting name not at all.
TEST_F(Backups, ListShowsDateKindSizeAndPersonsNewestFirst) {
  now = at("2026-12-14", 9);
  save(1, 3);
  now = at("2026-12-15", 9);
  save(2, 2);  // daily copy with 3 persons
  now = at("2026-12-15", 15) + std::chrono::seconds(30 * 60 + 12);
  ASSERT_TRUE(store->KeepBeforeImport());  // 2 persons
  ASSERT_TRUE(store->KeepBeforeImport());  // the same second: a sequence number
  writeAll(folder / daily("2026-12-10"), "{\"persons\":[1,2");
  fs::create_symlink("/etc/hostname", folder / daily("2026-12-11"));

  auto list = store->ListGenerations();
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].name, "fadenschachtel-2026-12-15-import-153012-2.json");
  EXPECT_EQ(list[1].name, "fadenschachtel-2026-12-15-import-153012.json");
  EXPECT_EQ(list[1].kind, "import");
  EXPECT_EQ(list[1].persons, 2);
  EXPECT_EQ(list[2].name, daily("2026-12-15"));
  EXPECT_EQ(list[2].kind, "daily");
  EXPECT_EQ(list[2].date, "2026-12-15");
  EXPECT_EQ(list[2].persons, 3);
  EXPECT_EQ(list[2].size, fs::file_size(folder / daily("2026-12-15")));
  EXPECT_EQ(list[3].name, daily("2026-12-10"));
  EXPECT_FALSE(list[3].persons.has_value());
}

TEST_F(Backups, CopiesAreOwnerOnlyAndTheFoldersTooWhenCreated) {
  const fs::path nested = dir / "neu" / "tief" / "fadenschachtel.json";
  ASSERT_TRUE(NewStore(nested.string()));
  for (auto p : {dir / "neu", dir / "neu" / "tief"}) {
    struct stat st;
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << p;
  }
  // A folder that exists keeps the mode its owner gave it.
  ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
  ASSERT_TRUE(NewStore(data.string()));
  struct stat st;
  ASSERT_EQ(::stat(dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);

  ::umask(0);  // the modes must not rely on the caller's umask
  now = at("2026-12-14");
  save(1);
  now = at("2026-12-15");
  save(2);
  ::umask(022);
  ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::lstat((folder / daily("2026-12-15")).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(numberIn(folder / daily("2026-12-15")), 1);
}

// A copies' folder that is a symlink is not followed: the save goes on without a copy.
TEST_F(Backups, AFolderThatIsASymlinkGetsNoCopies) {
  fs::create_directories(dir / "anderswo");
  fs::create_symlink(dir / "anderswo", folder);
  now = at("2026-12-14");
  save(1);
  now = at("2026-12-15");
  auto saved = store->Save(doc(2));
  ASSERT_TRUE(saved) << saved.error().message;
  // The save reports the failed copy, so that the page can show it.
  EXPECT_EQ(saved->backupError.rfind("Tägliche Sicherung nicht angelegt: ", 0), 0u) << saved->backupError;
  EXPECT_NE(saved->backupError.find("ist kein gewöhnlicher Ordner"), std::string::npos) << saved->backupError;
  EXPECT_EQ(numberIn(data), 2);
  EXPECT_TRUE(fs::is_empty(dir / "anderswo"));
  EXPECT_TRUE(store->ListGenerations().empty());
}

TEST_F(Backups, RestoreKeepsTheCurrentStateThenReplacesTheDocument) {
  now = at("2026-12-14");
  save(1, 3);
  now = at("2026-12-15", 10);
  save(2, 1);
  now = at("2026-12-15", 11);
  save(3, 2);
  auto r = store->Restore(daily("2026-12-15"));
  ASSERT_TRUE(r) << r.error().message;
  EXPECT_EQ(readAll(data), *canonicalJson(doc(1, 3)));
  EXPECT_EQ(numberIn(data.string() + ".bak"), 3);
  const std::string kept = "fadenschachtel-2026-12-15-vor-wiederherstellung-110000.json";
  EXPECT_EQ(numberIn(folder / kept), 3);
  auto list = store->ListGenerations();
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(list[0].name, kept);
  EXPECT_EQ(list[0].kind, "restore");
  EXPECT_EQ(list[0].persons, 2);
  // And back again: the restore itself can be undone.
  ASSERT_TRUE(store->Restore(kept));
  EXPECT_EQ(numberIn(data), 3);
}

// Only a name from the list is restored. Each of these is refused with the same message, and
// neither the data file nor the folder changes.
TEST_F(Backups, RestoreRefusesEveryNameNotInTheList) {
  now = at("2026-12-14");
  save(1);
  now = at("2026-12-15");
  save(2);
  fs::create_symlink("/etc/passwd", folder / daily("2026-12-01"));  // our form, pointing out
  fs::create_directory(folder / daily("2026-12-02"));
  writeAll(dir / "fadenschachtel-2026-12-03.json", doc(7));  // beside the folder, not in it
  writeAll(folder / "fadenschachtel-2026-12-04.json.txt", doc(8));
  const std::string cases[] = {
      "../x",
      "/etc/passwd",
      "a/b",
      "",
      ".",
      "..",
      daily("2026-12-01"),                            // symlink inside the folder
      daily("2026-12-02"),                            // a folder under a fitting name
      "../fadenschachtel-2026-12-03.json",            // our form behind a path
      "fadenschachtel-2026-12-04.json.txt",           // not our form
      "fadenschachtel-2026-13-01.json",               // no such month
      "fadenschachtel-2026-12-15-import-12.json",     // time cut short
      "fadenschachtel-2026-12-15-import-120000-1.json",  // sequence numbers begin at 2
      daily("2026-12-09"),                            // our form, no such file
      std::string("fadenschachtel-2026-12-15.json\0x", 32),
  };
  const auto before = files();
  const std::string dataBefore = readAll(data);
  for (const auto& name : cases) {
    SCOPED_TRACE(name);
    auto r = store->Restore(name);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, "Diese Sicherung gibt es nicht");
  }
  EXPECT_EQ(files(), before);
  EXPECT_EQ(readAll(data), dataBefore);
}

TEST_F(Backups, ABrokenCopyIsNotRestored) {
  now = at("2026-12-15");
  save(1);
  fs::create_directories(folder);
  writeAll(folder / daily("2026-12-01"), "{\"persons\":{}}");
  auto r = store->Restore(daily("2026-12-01"));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message.rfind("Sicherung fadenschachtel-2026-12-01.json enthält kein gültiges Dokument (ungültige Daten: ", 0), 0u)
      << r.error().message;
  EXPECT_EQ(numberIn(data), 1);
  EXPECT_EQ(files(), std::set<std::string>{daily("2026-12-01")});
}

// A full disk under the copies: the save that was due to copy still stores its document, the
// ".bak" holds the one before, and the cut copy leaves nothing behind. A restore, whose copy of
// the current state does not fit, replaces nothing.
TEST_F(Backups, AFullDiskStopsTheCopyButNotTheSave) {
  std::string why = mountFolder("size=16k,mode=0700");
  if (!why.empty()) GTEST_SKIP() << why;
  const std::string big = std::string(R"({"persons":[],"pad":")") + std::string(40000, 'a') + "\"}";
  now = at("2026-12-14");
  ASSERT_TRUE(store->Save(big));
  now = at("2026-12-15");
  auto saved = store->Save(doc(2));
  ASSERT_TRUE(saved) << saved.error().message;
  // The save reports the failed copy, so that the page can show it.
  EXPECT_EQ(saved->backupError.rfind("Tägliche Sicherung nicht angelegt: ", 0), 0u) << saved->backupError;
  EXPECT_NE(saved->backupError.find("kein Platz mehr auf dem Datenträger"), std::string::npos) << saved->backupError;
  EXPECT_EQ(numberIn(data), 2);
  EXPECT_EQ(readAll(data.string() + ".bak"), *canonicalJson(big));
  EXPECT_TRUE(files().empty()) << *files().begin();
  EXPECT_EQ(store->Load().value(), *canonicalJson(doc(2)));

  // The next save of the day finds room for the small document and keeps it.
  writeAll(folder / daily("2026-12-01"), doc(5));
  ASSERT_TRUE(store->Save(big));
  EXPECT_EQ(numberIn(folder / daily("2026-12-15")), 2);
  // Restoring a small copy while the large document is current: its copy does not fit.
  auto r = store->Restore(daily("2026-12-01"));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message.rfind("Der aktuelle Stand konnte nicht gesichert werden, daher wurde nichts wiederhergestellt: ", 0), 0u)
      << r.error().message;
  EXPECT_NE(r.error().message.find("kein Platz mehr auf dem Datenträger"), std::string::npos) << r.error().message;
  EXPECT_EQ(readAll(data), *canonicalJson(big));
  EXPECT_EQ(files(), (std::set<std::string>{daily("2026-12-01"), daily("2026-12-15")}));
}

// Two data files in one folder share the backups folder: each writes, lists and restores only
// its own copies, named after it.
TEST_F(Backups, TwoDataFilesInOneFolderKeepTheirOwnCopies) {
  auto oma = NewStore((dir / "oma.json").string(), [this] { return now; });
  ASSERT_TRUE(oma);
  now = at("2026-12-14");
  save(1, 3);
  ASSERT_TRUE((*oma)->Save(doc(10, 1)));
  now = at("2026-12-15");
  save(2, 3);
  ASSERT_TRUE((*oma)->Save(doc(11, 1)));
  EXPECT_EQ(files(), (std::set<std::string>{daily("2026-12-15"), "oma-2026-12-15.json"}));
  EXPECT_EQ(numberIn(folder / "oma-2026-12-15.json"), 10);
  auto list = (*oma)->ListGenerations();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].name, "oma-2026-12-15.json");
  EXPECT_EQ(list[0].persons, 1);
  ASSERT_EQ(store->ListGenerations().size(), 1u);
  // The other file's copy is not one of oma's.
  auto r = (*oma)->Restore(daily("2026-12-15"));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message, "Diese Sicherung gibt es nicht");
  EXPECT_EQ(numberIn(dir / "oma.json"), 11);
  ASSERT_TRUE((*oma)->Restore("oma-2026-12-15.json"));
  EXPECT_EQ(numberIn(dir / "oma.json"), 10);
  EXPECT_EQ(numberIn(data), 2);
}

TEST(BackupNames, BelongToTheirDataFileOnly) {
  const struct {
    const char* stem;
    const char* name;
    bool ours;
  } rows[] = {
      {"fadenschachtel", "fadenschachtel-2026-12-15.json", true},
      {"oma", "oma-2026-12-15-import-101010.json", true},
      {"oma", "fadenschachtel-2026-12-15.json", false},
      {"fadenschachtel", "oma-2026-12-15.json", false},
      // A data file whose name starts like another's with a date: neither takes the other's.
      {"a", "a-b-2026-12-15.json", false},
      {"a-b", "a-2026-12-15.json", false},
      {"fadenschachtel", "fadenschachtel-2026-12-15-2026-12-16.json", false},
      {"fadenschachtel-2026-12-15", "fadenschachtel-2026-12-15-2026-12-16.json", true},
      {"oma", "oma-2026-12-15-original-101010-2.json", true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.stem) + " / " + r.name);
    EXPECT_EQ(Generations::parseNameOf(r.stem, r.name).has_value(), r.ours);
  }
}

// A copy cut short by a crash leaves a temporary file in the backups folder; the next start
// removes it, as it does in the data folder, instead of waiting for the next copy.
TEST_F(Backups, StaleTemporariesInTheBackupsFolderGoAtStart) {
  now = at("2026-12-14");
  save(1);
  now = at("2026-12-15");
  save(2);
  const auto stale = folder / ".fadenschachtel-0123456789abcdef.tmp";
  writeAll(stale, doc(7));
  const auto empty = folder / ".fadenschachtel-fedcba9876543210.tmp";
  writeAll(empty, "");
  struct timespec old[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 3600, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, empty.c_str(), old, 0), 0);
  const auto foreign = folder / "notiz.txt";
  writeAll(foreign, "bleibt");
  open();
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_FALSE(fs::exists(empty));
  EXPECT_TRUE(fs::exists(foreign));
  EXPECT_TRUE(fs::exists(folder / daily("2026-12-15")));
}

// Thousands of restores in a day must not fill the disk: of the copies before a restore (and
// before an import) each day keeps its newest ten; the newest, the undo of the last restore, stays.
TEST_F(Backups, CopiesBeforeRestoresAreCappedPerDay) {
  now = at("2026-12-14");
  save(1);
  save(2);
  now = at("2026-12-15", 8);
  for (int i = 0; i < 25; ++i) {
    now += std::chrono::seconds(1);
    ASSERT_TRUE(store->Restore(daily("2026-12-14")));
  }
  int restores = 0;
  std::string newest;
  for (const auto& name : files())
    if (name.find("-vor-wiederherstellung-") != std::string::npos) {
      ++restores;
      newest = std::max(newest, name);
    }
  EXPECT_EQ(restores, Generations::kMaxNamedPerDay);
  EXPECT_EQ(newest, "fadenschachtel-2026-12-15-vor-wiederherstellung-080025.json");
  EXPECT_TRUE(files().count(daily("2026-12-14")));
}

// The list reads each copy with the store's own reader: a copy the store restores (a name with
// a byte that is not UTF-8) shows its persons, with a count of what the restore rewrites.
TEST_F(Backups, TheListReadsCopiesAsTheStoreDoes) {
  fs::create_directories(folder);
  writeAll(folder / daily("2026-12-10"), "{\"persons\":[{\"name\":\"J\xF6rg\"},{}],\"x\":1,\"x\":2}");
  writeAll(folder / daily("2026-12-11"), R"({"persons":[{}],"n":1e999})");
  writeAll(folder / daily("2026-12-12"), R"({"persons":[{}]})");
  auto list = store->ListGenerations();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].persons, 1);
  EXPECT_EQ(list[0].tolerated, 0u);
  // A number no double holds: the restore refuses it, so the list does not count its persons.
  EXPECT_FALSE(list[1].persons.has_value());
  EXPECT_EQ(list[1].tolerated, 1u);
  EXPECT_EQ(list[2].persons, 2);
  EXPECT_EQ(list[2].tolerated, 2u);
  auto restored = store->Restore(daily("2026-12-10"));
  ASSERT_TRUE(restored) << restored.error().message;
  EXPECT_EQ(restored->count, 2u);
  EXPECT_FALSE(store->Restore(daily("2026-12-11")));
}
