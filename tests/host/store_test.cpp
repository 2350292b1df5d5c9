#include "store/store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

#include "store/canonical_json.h"
#include "store/sha256.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

unsigned modeOf(const fs::path& p) {
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

// Names in the folder other than the data file and its backup: leftover temporary files.
std::vector<std::string> strayFiles(const fs::path& dir, const std::string& data) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    auto name = e.path().filename().string();
    // The dated copies' folder is the store's own, made by the second save of a day.
    if (name != data && name != data + ".bak" && name != "fadenschachtel-sicherungen") out.push_back(name);
  }
  return out;
}

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/store-test-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir = tmpl;
    data = dir / "daten.json";
    auto s = NewStore(data.string());
    ASSERT_TRUE(s) << s.error().message;
    store = std::move(*s);
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path dir, data;
  std::unique_ptr<Store> store;
};

TEST(StorePath, AbsoluteAndCleaned) {
  std::string cwd = fs::current_path().string();
  const struct {
    std::string in, out;
  } cases[] = {
      {"/a//b/./c/../d.json", "/a/b/d.json"},
      {"/a/b/", "/a/b"},
      {"/../x", "/x"},  // ".." above the root stays at the root
      {"/", "/"},
      {"rel.json", cwd + "/rel.json"},
      {"./x/../y.json", cwd + "/y.json"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    auto r = absoluteCleanPath(c.in);
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, c.out);
  }
}

TEST_F(StoreTest, NewStoreMakesFoldersButNoFile) {
  mode_t old = ::umask(022);
  auto s = NewStore((dir / "x/y/../z/./daten.json").string());
  ::umask(old);
  ASSERT_TRUE(s) << s.error().message;
  EXPECT_EQ((*s)->Path(), (dir / "x/z/daten.json").string());
  EXPECT_TRUE(fs::is_directory(dir / "x/z"));
  // Owner-only: the folders hold the household's measures.
  EXPECT_EQ(modeOf(dir / "x"), 0700u);
  EXPECT_EQ(modeOf(dir / "x/z"), 0700u);
  EXPECT_FALSE(fs::exists(dir / "x/z/daten.json"));

  // A file where a folder should be: the message names the file in the way.
  writeAll(dir / "file", "x");
  auto bad = NewStore((dir / "file/sub/daten.json").string());
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().message, "Ordner " + (dir / "file").string() + " kann nicht angelegt werden: ist kein Ordner");
}

TEST_F(StoreTest, LoadWithoutFileAnswersTheEmptyDocument) {
  auto r = store->Load();
  ASSERT_TRUE(r) << r.error().message;
  EXPECT_EQ(*r, R"({"version":1,"persons":[],"settings":{}})");
  EXPECT_EQ(r->size(), 40u);
  EXPECT_FALSE(fs::exists(data));
}

TEST_F(StoreTest, LoadAnswersValidBytesUnchanged) {
  const std::string cases[] = {
      " \n{\"z\":1,\"a\":[1.0,1e2],\"persons\":[]}\t\r\n",
      "[1e400]",      // syntax is all that counts here
      "\"a\xFF b\"",  // bytes that are not UTF-8 too
      "{\"a\":1,\"a\":2}",
  };
  for (const auto& text : cases) {
    SCOPED_TRACE(text);
    writeAll(data, text);
    auto r = store->Load();
    ASSERT_TRUE(r) << r.error().message;
    EXPECT_EQ(*r, text);
  }
}

// The message names the file, the cause and where it stands, so the user can mend it by hand.
TEST_F(StoreTest, LoadRefusesBrokenJsonSayingWhatAndWhere) {
  const struct {
    std::string text, cause;
  } cases[] = {
      {"", "leerer Text ohne JSON-Wert (Zeile 1, Spalte 1)"},
      {"{\"persons\":[\n  {\"name\":\"Ida\"", "unerwartetes Ende des Textes, erwartet ',' oder '}' (Zeile 2, Spalte 16)"},
      {"{\"persons\":[]} x", "weiterer Text nach dem JSON-Wert (Zeile 1, Spalte 16)"},
      {"[1,]", "unerwartetes Zeichen ']', erwartet ein Wert (Zeile 1, Spalte 4)"},
      {"\xEF\xBB\xBF{}", "der Text beginnt mit einer Byte-Order-Markierung (BOM), die in JSON nicht stehen darf (Zeile 1, Spalte 1)"},
      {std::string(1001, '[') + std::string(1001, ']'), "zu tief verschachtelt (mehr als 1000 Ebenen) (Zeile 1, Spalte 1001)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 20));
    writeAll(data, c.text);
    auto r = store->Load();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, "Datei " + data.string() + " enthält kein gültiges JSON: " + c.cause);
  }
  fs::remove(data);
  fs::create_directory(data);
  auto r = store->Load();
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message, "Datei " + data.string() + " kann nicht gelesen werden: ist ein Ordner");
}

// The limits agree: a file the store could not save is not opened, so no edit is made that
// can never be stored. At the limit it opens and saves.
TEST_F(StoreTest, AFileOverTheSaveLimitIsRefusedAtLoad) {
  const std::string head = R"({"persons":[],"pad":")", tail = "\"}";
  writeAll(data, head + std::string(Store::kMaxDocument - head.size() - tail.size(), 'x') + tail);
  auto atLimit = store->Load();
  ASSERT_TRUE(atLimit) << atLimit.error().message;
  EXPECT_TRUE(store->Save(*atLimit));
  writeAll(data, head + std::string(Store::kMaxDocument + 1 - head.size() - tail.size(), 'x') + tail);
  auto over = store->Load();
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error().message, "Datei " + data.string() +
                                      " ist mit 20,0 MiB größer als 20 MiB, die Fadenschachtel speichern kann; sie wird "
                                      "deshalb nicht geöffnet. Eine kleinere Sicherung wiederherstellen oder mit -data eine "
                                      "andere Datei wählen.");
  auto save = store->Save(head + std::string(Store::kMaxDocument, 'x') + tail);
  ASSERT_FALSE(save);
  EXPECT_EQ(save.error().code, kRefusedTooLarge);
}

// A data file the user made read-only is not replaced behind their back (a rename would do it
// and make it 0600); the refusal is final, and a restore respects it too.
TEST_F(StoreTest, AReadOnlyDataFileIsNotReplaced) {
  ASSERT_TRUE(store->Save(R"({"persons":[{"id":"a"}]})"));
  ASSERT_EQ(::chmod(data.c_str(), 0444), 0);
  const std::string before = readAll(data);
  auto r = store->Save(R"({"persons":[]})");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().code, kRefusedReadOnly);
  EXPECT_EQ(r.error().message, "Datei " + data.string() +
                                   " ist schreibgeschützt; Fadenschachtel ersetzt sie nicht. Den Schreibschutz aufheben "
                                   "(chmod u+w) oder mit -data eine andere Datei wählen.");
  EXPECT_EQ(readAll(data), before);
  EXPECT_EQ(modeOf(data), 0444u);
  ASSERT_EQ(::chmod(data.c_str(), 0644), 0);
  EXPECT_TRUE(store->Save(R"({"persons":[]})")) << "writable again, it saves";
}

// A file with what the page rewrites (bytes that are not UTF-8, numbers out of range, repeated
// names) loads with warnings; the first save then keeps it unchanged as a copy of its own
// before replacing it, and says so; later saves keep no more.
TEST_F(StoreTest, ATolerantLoadWarnsAndTheFirstSaveKeepsTheOriginal) {
  const std::string original = "{\"persons\":[{\"name\":\"J\xF6rg\"}],\"n\":1e400,\"n\":2}";
  writeAll(data, original);
  LoadWarnings w;
  auto loaded = store->Load(&w);
  ASSERT_TRUE(loaded) << loaded.error().message;
  EXPECT_EQ(*loaded, original) << "the page gets the bytes unchanged";
  ASSERT_EQ(w.count, 3u);
  EXPECT_EQ(w.list[0].kind, JsonWarning::Kind::InvalidUtf8);
  EXPECT_EQ(w.list[1].kind, JsonWarning::Kind::DuplicateName);
  EXPECT_EQ(w.list[2].kind, JsonWarning::Kind::NumberOutOfRange);

  auto saved = store->Save(R"({"persons":[{"name":"J\ufffdrg"}],"n":2})");
  ASSERT_TRUE(saved) << saved.error().message;
  ASSERT_FALSE(saved->originalKept.empty());
  EXPECT_EQ(saved->originalKept.rfind("daten-", 0), 0u) << saved->originalKept;
  EXPECT_NE(saved->originalKept.find("-original-"), std::string::npos) << saved->originalKept;
  EXPECT_EQ(readAll(dir / "fadenschachtel-sicherungen" / saved->originalKept), original);

  auto again = store->Save(R"({"persons":[],"n":3})");
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->originalKept.empty());
  LoadWarnings none;
  ASSERT_TRUE(store->Load(&none));
  EXPECT_EQ(none.count, 0u);
}

TEST_F(StoreTest, SaveChecksTheBody) {
  const std::string missing = "ungültige Daten: Feld \"persons\" fehlt";
  const struct {
    std::string body, error;
  } cases[] = {
      {"{}", missing},
      {"{\"persons\":null}", missing},
      {"null", missing},
      {" null ", missing},
      {"{\"x\":1e400}", missing},                       // the missing field is reported before the number
      {"{\"persons\":[], \"Persons\":null}", missing},  // of case variants the last counts
      {"{\"persons\":[],\"persons\":null}", missing},
      {"{\"persons\":[],\"Per\\u0073ons\":null}", missing},  // an escaped spelling is the same name
      {"{\"persons\":{}}", "ungültige Daten: Feld \"persons\" ist ein Objekt, erwartet wird eine Liste"},
      {"{\"persons\":\"\"}", "ungültige Daten: Feld \"persons\" ist ein Text, erwartet wird eine Liste"},
      {"{\"PERSONS\":0}", "ungültige Daten: Feld \"PERSONS\" ist eine Zahl, erwartet wird eine Liste"},
      {"[]", "ungültige Daten: erwartet wird ein JSON-Objekt, nicht eine Liste"},
      {"\"persons\"", "ungültige Daten: erwartet wird ein JSON-Objekt, nicht ein Text"},
      {"42", "ungültige Daten: erwartet wird ein JSON-Objekt, nicht eine Zahl"},
      {"true", "ungültige Daten: erwartet wird ein JSON-Objekt, nicht ein Wahrheitswert"},
      {"{\"persons\":[]} x", "ungültige Daten: weiterer Text nach dem JSON-Wert (Zeile 1, Spalte 16)"},
      // The text ends after 13 bytes: the reader stops at column 14.
      {"{\"persons\":[]",
       "ungültige Daten: unerwartetes Ende des Textes, erwartet ',' oder '}' (Zeile 1, Spalte 14)"},
      {"", "ungültige Daten: leerer Text ohne JSON-Wert (Zeile 1, Spalte 1)"},
      {"{\"persons\":[1e400]}",
       "ungültige Daten: die Zahl 1e400 liegt außerhalb des Bereichs, den eine Gleitkommazahl fassen kann"},
  };
  writeAll(data, "{\"before\":true}");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    auto r = store->Save(c.body);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, c.error);
  }
  // Nothing was touched by any of them.
  EXPECT_EQ(readAll(data), "{\"before\":true}");
  EXPECT_FALSE(fs::exists(dir / "daten.json.bak"));
  EXPECT_TRUE(strayFiles(dir, "daten.json").empty());
}

TEST_F(StoreTest, SaveAcceptsAnyPersonsList) {
  const struct {
    std::string body, written;
  } cases[] = {
      {"{\"persons\":[]}", "{\n  \"persons\": []\n}"},
      {"{\"persons\":[1,\"x\",null,{}]}", "{\n  \"persons\": [\n    1,\n    \"x\",\n    null,\n    {}\n  ]\n}"},
      // The letter case of the name is kept.
      {"{\"PerSons\":[],\"b\":1}", "{\n  \"PerSons\": [],\n  \"b\": 1\n}"},
      {"{\"persons\":null,\"persons\":[]}", "{\n  \"persons\": []\n}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    auto r = store->Save(c.body);
    ASSERT_TRUE(r) << r.error().message;
    EXPECT_EQ(readAll(data), c.written);
  }
}

TEST_F(StoreTest, FirstSaveWritesCanonicalFileWithoutBackup) {
  const std::string body = R"({"version":1,"settings":{"lang":"de"},"persons":[{"name":"A<B>","h":104.50}]})";
  auto r = store->Save(body);
  ASSERT_TRUE(r) << r.error().message;
  const std::string want = R"({
  "persons": [
    {
      "h": 104.5,
      "name": "A\u003cB\u003e"
    }
  ],
  "settings": {
    "lang": "de"
  },
  "version": 1
})";
  EXPECT_EQ(readAll(data), want);
  EXPECT_EQ(modeOf(data), 0600u);
  EXPECT_FALSE(fs::exists(dir / "daten.json.bak"));
  EXPECT_TRUE(strayFiles(dir, "daten.json").empty());
  auto loaded = store->Load();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(*loaded, want);
}

TEST_F(StoreTest, BackupHoldsThePreviousContent) {
  ASSERT_TRUE(store->Save(R"({"persons":[],"n":1})"));
  ASSERT_TRUE(store->Save(R"({"persons":[],"n":2})"));
  EXPECT_EQ(readAll(dir / "daten.json.bak"), "{\n  \"n\": 1,\n  \"persons\": []\n}");
  EXPECT_EQ(readAll(data), "{\n  \"n\": 2,\n  \"persons\": []\n}");
  EXPECT_EQ(modeOf(dir / "daten.json.bak"), 0600u);

  // A broken data file goes into the backup as it is; a backup left with a wider mode is
  // narrowed to the owner.
  writeAll(data, "{broken");
  ::chmod((dir / "daten.json.bak").c_str(), 0644);
  ASSERT_TRUE(store->Save(R"({"persons":[],"n":3})"));
  EXPECT_EQ(readAll(dir / "daten.json.bak"), "{broken");
  EXPECT_EQ(modeOf(dir / "daten.json.bak"), 0600u);
  EXPECT_EQ(readAll(data), "{\n  \"n\": 3,\n  \"persons\": []\n}");
  EXPECT_TRUE(strayFiles(dir, "daten.json").empty());
}

TEST_F(StoreTest, BackupFailureDoesNotStopTheSave) {
  ASSERT_TRUE(store->Save(R"({"persons":[],"n":1})"));
  fs::create_directory(dir / "daten.json.bak");  // the backup cannot be written
  ASSERT_TRUE(store->Save(R"({"persons":[],"n":2})"));
  EXPECT_EQ(readAll(data), "{\n  \"n\": 2,\n  \"persons\": []\n}");
}

TEST_F(StoreTest, FailedReplaceLeavesNoTemporaryFile) {
  // A folder in the data file's place makes the rename fail after the temporary file
  // was written in full.
  fs::create_directory(data);
  writeAll(data / "inside", "x");
  auto r = store->Save(R"({"persons":[]})");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message.rfind("Datei " + data.string() + " kann nicht ersetzt werden: ", 0), 0u)
      << r.error().message;
  EXPECT_TRUE(strayFiles(dir, "daten.json").empty());
  EXPECT_EQ(readAll(data / "inside"), "x");
}

TEST_F(StoreTest, FolderRemovedAfterStartReportsTheSystemMessage) {
  auto s = NewStore((dir / "gone/daten.json").string());
  ASSERT_TRUE(s);
  fs::remove(dir / "gone");
  auto r = (*s)->Save(R"({"persons":[]})");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message,
            "Temporäre Datei in " + (dir / "gone").string() + " kann nicht angelegt werden: Datei oder Ordner nicht vorhanden");
}

// A symlink in the data file's or the backup's place could point at any file of the user's; the
// store must neither overwrite nor read it.
TEST_F(StoreTest, SymlinkedBackupIsReplacedNotFollowed) {
  writeAll(dir / "elsewhere", "not yours to overwrite");
  fs::create_symlink(dir / "elsewhere", dir / "daten.json.bak");
  ASSERT_TRUE(store->Save(R"({"persons":[],"n":1})"));
  ASSERT_TRUE(store->Save(R"({"persons":[],"n":2})"));
  EXPECT_EQ(readAll(dir / "elsewhere"), "not yours to overwrite");
  EXPECT_FALSE(fs::is_symlink(dir / "daten.json.bak"));
  EXPECT_EQ(readAll(dir / "daten.json.bak"), "{\n  \"n\": 1,\n  \"persons\": []\n}");
  EXPECT_EQ(modeOf(dir / "daten.json.bak"), 0600u);
}

TEST_F(StoreTest, SymlinkedDataFileIsRefused) {
  writeAll(dir / "elsewhere", R"({"persons":[],"fremd":true})");
  fs::create_symlink(dir / "elsewhere", data);
  const std::string want = "Datei " + data.string() +
                           " ist eine symbolische Verknüpfung; Fadenschachtel liest und schreibt nur eine gewöhnliche Datei";
  auto loaded = store->Load();
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.error().message, want);
  auto saved = store->Save(R"({"persons":[]})");
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().message, want);
  EXPECT_TRUE(fs::is_symlink(data));
  EXPECT_EQ(readAll(dir / "elsewhere"), R"({"persons":[],"fremd":true})");
  EXPECT_FALSE(fs::exists(dir / "daten.json.bak"));
  EXPECT_EQ(strayFiles(dir, "daten.json"), std::vector<std::string>{"elsewhere"});
}

// Files of crashed saves are removed when the store opens; everything that merely looks like
// one stays.
TEST_F(StoreTest, StartRemovesTheTemporaryFilesOfCrashedSaves) {
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
  const auto make = [&](const std::string& name, const std::string& text) {
    writeAll(dir / name, text);
    fs::last_write_time(dir / name, old);
  };
  make(".fadenschachtel-0123456789abcdef.tmp", "{\"persons\":[\"halb");
  make(".fadenschachtel-ffff.tmp", "");  // empty and an hour old: a save that died at once
  writeAll(dir / ".fadenschachtel-young.tmp", "");  // empty and new: may be about to be locked
  make(".fadenschachtel-abc.json", "x");           // other suffix
  make("fadenschachtel-abc.tmp", "x");              // no leading dot
  make(".fadenschachtel-.tmp", "x");                // nothing between prefix and suffix
  writeAll(dir / "elsewhere", "not yours");
  fs::create_symlink(dir / "elsewhere", dir / ".fadenschachtel-link.tmp");
  fs::create_directory(dir / ".fadenschachtel-dir.tmp");
  make(".fadenschachtel-stranger.tmp", "x");
  bool chowned = ::chown((dir / ".fadenschachtel-stranger.tmp").c_str(), 65534, 65534) == 0;
  // A save under way elsewhere holds its file locked.
  make(".fadenschachtel-busy.tmp", "x");
  int busy = ::open((dir / ".fadenschachtel-busy.tmp").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(busy, 0);
  ASSERT_EQ(::flock(busy, LOCK_EX), 0);

  auto s = NewStore(data.string());
  ASSERT_TRUE(s) << s.error().message;
  ::close(busy);

  std::set<std::string> left;
  for (const auto& e : fs::directory_iterator(dir)) left.insert(e.path().filename().string());
  std::set<std::string> want = {".fadenschachtel-young.tmp", ".fadenschachtel-abc.json", "fadenschachtel-abc.tmp",
                                ".fadenschachtel-.tmp",      "elsewhere",                ".fadenschachtel-link.tmp",
                                ".fadenschachtel-dir.tmp",   ".fadenschachtel-busy.tmp"};
  // Without root the file cannot be given to another user; it is then ours and goes.
  if (chowned) want.insert(".fadenschachtel-stranger.tmp");
  EXPECT_EQ(left, want);
  EXPECT_EQ(readAll(dir / "elsewhere"), "not yours");
}

// Saves from several threads while others load: every load sees one whole document, and
// the last save to take the lock leaves its document in the file and the one before in
// the backup.
TEST_F(StoreTest, ConcurrentSavesAndLoads) {
  constexpr int kWriters = 4, kSaves = 25;
  std::set<std::string> written;
  for (int w = 0; w < kWriters; ++w) {
    for (int i = 0; i < kSaves; ++i) {
      std::string body = "{\"persons\":[],\"w\":" + std::to_string(w) + ",\"i\":" + std::to_string(i) + ",\"pad\":\"" +
                         std::string(20000, 'p') + "\"}";
      written.insert(*canonicalJson(body));
    }
  }
  std::atomic<bool> done{false};
  std::atomic<int> badLoads{0}, loads{0};
  std::thread reader([&] {
    while (!done) {
      auto r = store->Load();
      ++loads;
      if (!r || (*r != Store::kEmptyDocument && !written.count(*r))) ++badLoads;
    }
  });
  std::vector<std::thread> writers;
  std::atomic<int> failures{0};
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([&, w] {
      for (int i = 0; i < kSaves; ++i) {
        std::string body = "{\"persons\":[],\"w\":" + std::to_string(w) + ",\"i\":" + std::to_string(i) +
                           ",\"pad\":\"" + std::string(20000, 'p') + "\"}";
        if (!store->Save(body)) ++failures;
      }
    });
  }
  for (auto& t : writers) t.join();
  done = true;
  reader.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(badLoads, 0) << "of " << loads << " loads";
  EXPECT_TRUE(written.count(readAll(data)));
  EXPECT_TRUE(written.count(readAll(dir / "daten.json.bak")));
  EXPECT_NE(readAll(data), readAll(dir / "daten.json.bak"));
  EXPECT_TRUE(strayFiles(dir, "daten.json").empty());
}

}  // namespace

// Saves that carry the version the page last loaded or saved never overwrite another program's
// change unseen. A: what the page loaded; B: another program's document.
TEST_F(StoreTest, ASaveWithAnOutdatedBaseHandsBackTheOtherDocumentAndWritesNothing) {
  const std::string A = R"({"persons":[],"von":"A"})", B = "{\"persons\":[],\"von\":\"B\"}";
  const std::string mine = R"({"persons":[],"von":"mir"})";
  const std::string mineOnDisk = "{\n  \"persons\": [],\n  \"von\": \"mir\"\n}";
  enum class Disk { None, A, B, Broken };
  struct Case {
    const char* name;
    Disk disk;         // what is on disk at the save
    bool baseAbsent;   // the page loaded no file (else: it loaded A)
    bool withBase;     // the save carries its base
    bool conflict;
  } cases[] = {
      {"unchanged", Disk::A, false, true, false},
      {"changed by another program", Disk::B, false, true, true},
      {"created by another program after a load without file", Disk::B, true, true, true},
      {"no file before and none now", Disk::None, true, true, false},
      // A deleted file has nothing to merge; the page's document is written rather than lost.
      {"deleted by another program", Disk::None, false, true, false},
      // Nothing to merge in a broken file: it goes to the backup, as a save without base does.
      {"broken by another program", Disk::Broken, false, true, false},
      // A page that sends no base saves as before.
      {"no base", Disk::B, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(data);
    fs::remove(dir / "daten.json.bak");
    if (!c.baseAbsent) writeAll(data, A);
    std::string base;
    ASSERT_TRUE(store->Load(nullptr, &base));
    EXPECT_EQ(base, c.baseAbsent ? "absent" : sha256Hex(A));
    if (c.disk == Disk::None) fs::remove(data);
    if (c.disk == Disk::B) writeAll(data, B);
    if (c.disk == Disk::Broken) writeAll(data, "{kaputt");
    const std::string before = fs::exists(data) ? readAll(data) : "";

    auto r = store->Save(mine, c.withBase ? &base : nullptr);
    ASSERT_TRUE(r) << r.error().message;
    if (c.conflict) {
      EXPECT_EQ(r->conflict, Conflict::Changed);
      EXPECT_EQ(r->theirs, B);
      EXPECT_EQ(r->version, sha256Hex(B));
      EXPECT_EQ(readAll(data), B) << "nothing written";
      EXPECT_FALSE(fs::exists(dir / "daten.json.bak"));
      // The merge, saved with the version it was handed, goes through.
      auto merged = store->Save(mine, &r->version);
      ASSERT_TRUE(merged) << merged.error().message;
      EXPECT_EQ(merged->conflict, Conflict::None);
      EXPECT_EQ(readAll(dir / "daten.json.bak"), B);
    } else {
      EXPECT_EQ(r->conflict, Conflict::None);
      EXPECT_TRUE(r->theirs.empty());
      if (!before.empty()) {
        EXPECT_EQ(readAll(dir / "daten.json.bak"), before);
      }
    }
    EXPECT_EQ(readAll(data), mineOnDisk);
    EXPECT_EQ(r->conflict == Conflict::Changed ? sha256Hex(B) : sha256Hex(mineOnDisk), r->version);
    EXPECT_TRUE(strayFiles(dir, "daten.json").empty());
  }
}

// The merge of a document that the reader had to tolerate rewrites it, so the file as it was
// goes into a copy first, as after a load of such a file.
TEST_F(StoreTest, AHandedBackDocumentWithToleratedBytesIsKeptBeforeTheMergeRewritesIt) {
  ASSERT_TRUE(store->Save(R"({"persons":[]})"));
  std::string base;
  ASSERT_TRUE(store->Load(nullptr, &base));
  const std::string theirs = "{\"persons\":[{\"name\":\"J\xFFrg\"}]}";
  writeAll(data, theirs);
  auto r = store->Save(R"({"persons":[{"name":"Anna"}]})", &base);
  ASSERT_TRUE(r);
  ASSERT_EQ(r->conflict, Conflict::Changed);
  EXPECT_EQ(r->theirsTolerated.count, 1u);
  auto merged = store->Save(R"({"persons":[{"name":"Anna"},{"name":"J\uFFFDrg"}]})", &r->version);
  ASSERT_TRUE(merged);
  ASSERT_FALSE(merged->originalKept.empty());
  EXPECT_EQ(readAll(dir / "fadenschachtel-sicherungen" / merged->originalKept), theirs);
}

TEST_F(StoreTest, VersionFollowsTheFileWhateverItsTimesSay) {
  auto v = store->Version();
  ASSERT_TRUE(v);
  EXPECT_EQ(*v, "absent");
  auto saved = store->Save(R"({"persons":[],"n":1})");
  ASSERT_TRUE(saved);
  EXPECT_EQ(*store->Version(), saved->version);
  EXPECT_EQ(saved->version, sha256Hex(readAll(data)));
  std::string loaded;
  ASSERT_TRUE(store->Load(nullptr, &loaded));
  EXPECT_EQ(loaded, saved->version);
  // Written again in place at once, same size, same inode: the times may not have moved.
  const std::string other = "{\n  \"n\": 2,\n  \"persons\": []\n}";
  {
    std::fstream f(data, std::ios::in | std::ios::out | std::ios::binary);
    f << other;
  }
  EXPECT_EQ(*store->Version(), sha256Hex(other));
  fs::remove(data);
  EXPECT_EQ(*store->Version(), "absent");
  fs::create_symlink(dir / "elsewhere", data);
  auto link = store->Version();
  ASSERT_FALSE(link);
  EXPECT_NE(link.error().message.find("symbolische Verknüpfung"), std::string::npos);
}

// What a kill left between the exchange and the copy is found by the next start: a copy of the
// data file or its backup goes, another program's document goes into the backups folder.
TEST_F(StoreTest, StartKeepsWhatAKilledSaveLeftDisplaced) {
  writeAll(data, R"({"persons":[],"n":2})");
  writeAll(dir / "daten.json.bak", R"({"persons":[],"n":1})");
  writeAll(dir / ".daten.json.0123456789abcdef.verdraengt", R"({"persons":[],"n":1})");
  writeAll(dir / ".daten.json.1111111111111111.verdraengt", R"({"persons":[],"w":7})");
  writeAll(dir / ".andere.json.2222222222222222.verdraengt", R"({"persons":[],"w":8})");  // another data file's
  auto s = NewStore(data.string());
  ASSERT_TRUE(s);
  EXPECT_EQ(strayFiles(dir, "daten.json"), std::vector<std::string>{".andere.json.2222222222222222.verdraengt"});
  auto list = (*s)->ListGenerations();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].kind, "displaced");
  EXPECT_EQ(readAll(dir / "fadenschachtel-sicherungen" / list[0].name), R"({"persons":[],"w":7})");
}
