#include "store/data_watch.h"

#include <cstdio>
#include <filesystem>
#include <future>

#include <gtest/gtest.h>

#include "store/store.h"
#include "test_files.h"

using namespace std::chrono_literals;

namespace {

// A store in a folder of its own, and a watch whose own timer never looks again within a test:
// every answer before the hold ends comes from the folder watch.
struct DataWatchTest : ::testing::Test {
  std::filesystem::path dir;
  std::filesystem::path file;
  std::unique_ptr<Store> store;
  std::unique_ptr<DataWatch> watch;

  void SetUp() override {
    char tmpl[] = "/tmp/data-watch-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir = tmpl;
    file = dir / "fadenschachtel.json";
    writeAll(file, R"({"version":1,"persons":[],"settings":{}})");
    auto s = NewStore(file.string());
    ASSERT_TRUE(s) << s.error().message;
    store = std::move(s.value());
    watch = std::make_unique<DataWatch>(*store, 1h);
  }
  void TearDown() override {
    watch.reset();
    std::filesystem::remove_all(dir);
  }

  DataState now() { return DataState{*store->Version(), store->ConflictCopyCount()}; }

  // A question held on another thread; the test changes the folder and reads the answer.
  std::future<Result<DataState>> hold(DataState known, std::chrono::milliseconds howLong = 50s) {
    auto f = std::async(std::launch::async, [this, known, howLong] { return watch->waitForChange(known, howLong); });
    // Long enough to be held: an answer that came at once would be the unchanged state.
    std::this_thread::sleep_for(200ms);
    return f;
  }
};

TEST_F(DataWatchTest, AnswersAtOnceWhatThePageDoesNotKnowYet) {
  const DataState current = now();
  for (const DataState& known : {DataState{"", 0}, DataState{"alt", current.conflictCopies}, DataState{current.version, 3}}) {
    auto f = std::async(std::launch::async, [&] { return watch->waitForChange(known, 50s); });
    ASSERT_EQ(f.wait_for(5s), std::future_status::ready) << known.version << " / " << known.conflictCopies;
    EXPECT_EQ(f.get().value(), current);
  }
}

// The ways another program changes the folder: each ends a held question with the new state.
TEST_F(DataWatchTest, AnswersAHeldQuestionAtTheChangeTheFolderWatchReports) {
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> change;
    bool versionChanges, copiesChange;
  };
  const std::vector<Case> cases = {
      {"a sync tool's rename over the file",
       [](const std::filesystem::path& d) {
         writeAll(d / ".syncthing.fadenschachtel.json.tmp", R"({"version":1,"persons":[{"id":"a"}],"settings":{}})");
         std::filesystem::rename(d / ".syncthing.fadenschachtel.json.tmp", d / "fadenschachtel.json");
       },
       true, false},
      {"a write in place", [](const std::filesystem::path& d) { writeAll(d / "fadenschachtel.json", R"({"version":1,"persons":[{"id":"b"}],"settings":{}})"); },
       true, false},
      {"a conflict copy appears",
       [](const std::filesystem::path& d) { writeAll(d / "fadenschachtel.sync-conflict-20261216-101010-ABCDEFG.json", "{}"); }, false,
       true},
      {"the file is removed", [](const std::filesystem::path& d) { std::filesystem::remove(d / "fadenschachtel.json"); }, true,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const DataState before = now();
    auto answer = hold(before);
    ASSERT_NE(answer.wait_for(0s), std::future_status::ready) << "held while nothing changes";
    c.change(dir);
    ASSERT_EQ(answer.wait_for(10s), std::future_status::ready);
    auto got = answer.get();
    ASSERT_TRUE(got) << got.error().message;
    EXPECT_EQ(got.value().version != before.version, c.versionChanges);
    EXPECT_EQ(got.value().conflictCopies != before.conflictCopies, c.copiesChange);
    EXPECT_EQ(got.value(), now());
  }
}

TEST_F(DataWatchTest, AnEventThatChangesNothingKeepsTheQuestionHeld) {
  auto answer = hold(now());
  writeAll(dir / "notizen.txt", "nichts für uns");
  EXPECT_EQ(answer.wait_for(1s), std::future_status::timeout);
  watch->stop();
  ASSERT_EQ(answer.wait_for(5s), std::future_status::ready);
}

TEST_F(DataWatchTest, AHoldThatEndsWithoutAChangeAnswersTheSameState) {
  const DataState before = now();
  auto answer = hold(before, 600ms);
  ASSERT_EQ(answer.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(answer.get().value(), before);
}

// Changes that no folder watch reports (a network share written from another machine) are seen
// at the watch's own next look.
TEST(DataWatchRecheck, SeesAChangeTheFolderWatchMissesAtItsNextLook) {
  char tmpl[] = "/tmp/data-watch-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const std::filesystem::path dir = tmpl;
  writeAll(dir / "fadenschachtel.json", R"({"version":1,"persons":[],"settings":{}})");
  auto store = std::move(NewStore((dir / "fadenschachtel.json").string()).value());
  {
    DataWatch watch(*store, 300ms);
    const DataState before{*store->Version(), 0};
    // The file's bytes change under the folder watch's nose: a hard link's other name is written,
    // which the watch on this folder does not report for this name.
    std::filesystem::create_directory(dir / "fern");
    std::filesystem::create_hard_link(dir / "fadenschachtel.json", dir / "fern" / "link.json");
    auto answer = std::async(std::launch::async, [&] { return watch.waitForChange(before, 50s); });
    std::this_thread::sleep_for(200ms);
    writeAll(dir / "fern" / "link.json", R"({"version":1,"persons":[{"id":"x"}],"settings":{}})");
    ASSERT_EQ(answer.wait_for(10s), std::future_status::ready);
    EXPECT_NE(answer.get().value().version, before.version);
  }
  std::filesystem::remove_all(dir);
}

TEST_F(DataWatchTest, HoldsTheNewestQuestionsAndStopAnswersThemAll) {
  std::vector<std::future<Result<DataState>>> held;
  for (int i = 0; i < DataWatch::kMaxHeld; ++i)
    held.push_back(std::async(std::launch::async, [this] { return watch->waitForChange(now(), 50s); }));
  std::this_thread::sleep_for(300ms);
  // One more makes room: the oldest question (left behind by a page that hid) is answered, the
  // new one held.
  held.push_back(std::async(std::launch::async, [this] { return watch->waitForChange(now(), 50s); }));
  // Under load the ninth question may take a while to arrive: wait for the first answer, then
  // make sure no second one follows.
  auto answeredNow = [&] {
    int n = 0;
    for (auto& h : held) n += h.wait_for(0s) == std::future_status::ready;
    return n;
  };
  for (int i = 0; i < 1000 && answeredNow() == 0; ++i) std::this_thread::sleep_for(10ms);
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(answeredNow(), 1);
  EXPECT_EQ(held.back().wait_for(0s), std::future_status::timeout) << "the newest is held";
  watch->stop();
  for (auto& h : held) {
    ASSERT_EQ(h.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(h.get().value(), now());
  }
  auto late = std::async(std::launch::async, [this] { return watch->waitForChange(now(), 50s); });
  EXPECT_EQ(late.wait_for(5s), std::future_status::ready);
}

}  // namespace
