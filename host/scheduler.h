#pragma once
// The host's timers on one thread: the delayed quit (200 ms), the quit fallback (3 s), the
// second icon pass (1.5 s) and the share cleanup (every 20 s). Tasks run one after the other on
// that thread, so each must be short; none runs once stop() has returned.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// Runs a task once after a delay; what the host services and the page API are handed, so that
// tests can keep the tasks and run them when they choose.
using RunAfter = std::function<void(std::chrono::milliseconds, std::function<void()>)>;
// Runs a task every interval, the first time one interval from now, until the timers stop.
using RunEvery = std::function<void(std::chrono::milliseconds, std::function<void()>)>;

// The timetable without a thread or a clock of its own, so it is tested with made-up times.
class TimerQueue {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  // every > 0: the task comes back every that long after its time.
  void add(TimePoint at, std::function<void()> task, std::chrono::milliseconds every = {});
  // The tasks due at `now`, earliest first (equal times in the order they were added); a
  // repeating task is put back for its next time after `now`.
  std::vector<std::function<void()>> takeDue(TimePoint now);
  // The time of the earliest task; false when there is none.
  bool next(TimePoint& at) const;
  void clear();

 private:
  struct Entry {
    std::function<void()> task;
    std::chrono::milliseconds every;
  };
  std::multimap<TimePoint, Entry> entries_;
};

class Scheduler {
 public:
  Scheduler();
  ~Scheduler();  // stop()s
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Any thread. Ignored after stop().
  void after(std::chrono::milliseconds delay, std::function<void()> task);
  void every(std::chrono::milliseconds interval, std::function<void()> task);
  RunAfter runAfter() {
    return [this](std::chrono::milliseconds d, std::function<void()> t) { after(d, std::move(t)); };
  }
  RunEvery runEvery() {
    return [this](std::chrono::milliseconds d, std::function<void()> t) { every(d, std::move(t)); };
  }

  // Drops the pending tasks and waits for a running one to end. From a task itself it only
  // drops them: a thread cannot wait for itself.
  void stop();

 private:
  void loop();

  std::mutex mu_;
  std::condition_variable wake_;
  TimerQueue queue_;
  bool stopping_ = false;
  std::thread thread_;
};
