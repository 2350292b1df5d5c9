#include "scheduler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

using TimePoint = TimerQueue::TimePoint;

TEST(TimerQueue, RunsWhatIsDueInTimeOrderAndRepeatsTheRepeating) {
  const TimePoint t0{std::chrono::hours(1)};
  TimerQueue q;
  std::vector<std::string> ran;
  const auto note = [&](std::string s) { return [&ran, s] { ran.push_back(s); }; };
  q.add(t0 + 3000ms, note("quit fallback"));
  q.add(t0 + 200ms, note("delayed quit"));
  q.add(t0 + 1500ms, note("icon pass"));
  q.add(t0 + 20s, note("cleanup"), 20s);
  q.add(t0 + 200ms, note("second at 200"));  // equal times keep the order they were added in
  const auto runDue = [&](TimePoint now) {
    ran.clear();
    for (auto& t : q.takeDue(now)) t();
    return ran;
  };
  TimePoint next;
  ASSERT_TRUE(q.next(next));
  EXPECT_EQ(next, t0 + 200ms);
  EXPECT_EQ(runDue(t0 + 199ms), std::vector<std::string>{});
  EXPECT_EQ(runDue(t0 + 200ms), (std::vector<std::string>{"delayed quit", "second at 200"}));
  EXPECT_EQ(runDue(t0 + 5s), (std::vector<std::string>{"icon pass", "quit fallback"}));
  EXPECT_EQ(runDue(t0 + 20s), std::vector<std::string>{"cleanup"});
  EXPECT_EQ(runDue(t0 + 39s), std::vector<std::string>{});
  EXPECT_EQ(runDue(t0 + 40s), std::vector<std::string>{"cleanup"});
  // A machine that slept for two minutes runs the cleanup once, then keeps its rhythm.
  EXPECT_EQ(runDue(t0 + 161s), std::vector<std::string>{"cleanup"});
  ASSERT_TRUE(q.next(next));
  EXPECT_EQ(next, t0 + 180s);
  q.clear();
  EXPECT_FALSE(q.next(next));
}

TEST(Scheduler, RunsTasksInOrderOnOneThread) {
  Scheduler s;
  std::mutex mu;
  std::vector<int> order;
  std::set<std::thread::id> threads;
  std::promise<void> done;
  const auto task = [&](int n) {
    return [&, n] {
      std::lock_guard lock(mu);
      order.push_back(n);
      threads.insert(std::this_thread::get_id());
      if (order.size() == 3) done.set_value();
    };
  };
  s.after(60ms, task(3));
  s.after(0ms, task(1));
  s.after(30ms, task(2));
  ASSERT_EQ(done.get_future().wait_for(5s), std::future_status::ready);
  std::lock_guard lock(mu);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(threads.size(), 1u);
  EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
}

TEST(Scheduler, RepeatsAndStopDropsWhatIsPending) {
  Scheduler s;
  std::atomic<int> ticks{0}, late{0};
  s.every(10ms, [&] { ++ticks; });
  s.after(10s, [&] { ++late; });
  for (int i = 0; i < 500 && ticks < 3; ++i) std::this_thread::sleep_for(5ms);
  EXPECT_GE(ticks, 3);
  s.stop();  // returns at once although a task is due in 10 s
  const int at = ticks;
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(ticks, at) << "a repeating task ran after stop()";
  EXPECT_EQ(late, 0);
  s.after(0ms, [&] { ++late; });  // ignored once stopped
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(late, 0);
}

// stop() from inside a task (a quit that ends the run) must not wait for itself.
TEST(Scheduler, StopFromATaskDoesNotHang) {
  auto s = std::make_unique<Scheduler>();
  std::promise<void> stopped;
  s->after(0ms, [&] {
    s->stop();
    stopped.set_value();
  });
  ASSERT_EQ(stopped.get_future().wait_for(5s), std::future_status::ready);
  s.reset();
}

}  // namespace
