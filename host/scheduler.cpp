/*
 * Runs timed tasks on one thread. TimerQueue keeps the timetable in a multimap ordered by time,
 * and Scheduler's loop sleeps on a condition variable until the earliest entry, takes what is due
 * and runs it with the mutex released. after and every add entries under the mutex and wake the
 * loop so it works out its wait again. stop sets the flag, empties the queue and joins the thread
 * unless it is called from that thread.
 */
#include "scheduler.h"

#include <cstdio>
#include <exception>

void TimerQueue::add(TimePoint at, std::function<void()> task, std::chrono::milliseconds every) {
  entries_.emplace(at, Entry{std::move(task), every});
}

std::vector<std::function<void()>> TimerQueue::takeDue(TimePoint now) {
  std::vector<std::function<void()>> due;
  std::vector<std::pair<TimePoint, Entry>> again;
  while (!entries_.empty() && entries_.begin()->first <= now) {
    auto node = entries_.extract(entries_.begin());
    Entry& e = node.mapped();
    // Copied, not moved: a repeating entry keeps its task for its next time.
    due.push_back(e.task);
    if (e.every.count() > 0) {
      // A tick that came late is not made up for: the next one follows `now`.
      TimePoint at = node.key() + e.every;
      while (at <= now) at += e.every;
      // Example: every 20 s, due at 0 s, taken at 45 s: at goes 20, 40, 60, so it comes back at 60
      // s.
      again.emplace_back(at, std::move(e));
    }
  }
  for (auto& [at, e] : again) entries_.emplace(at, std::move(e));
  return due;
}

bool TimerQueue::next(TimePoint& at) const {
  if (entries_.empty()) return false;
  at = entries_.begin()->first;
  return true;
}

void TimerQueue::clear() { entries_.clear(); }

Scheduler::Scheduler() : thread_([this] { loop(); }) {}

Scheduler::~Scheduler() { stop(); }

void Scheduler::after(std::chrono::milliseconds delay, std::function<void()> task) {
  {
    std::lock_guard lock(mu_);
    if (stopping_) return;
    queue_.add(std::chrono::steady_clock::now() + delay, std::move(task));
  }
  wake_.notify_one();
}

void Scheduler::every(std::chrono::milliseconds interval, std::function<void()> task) {
  {
    std::lock_guard lock(mu_);
    if (stopping_) return;
    queue_.add(std::chrono::steady_clock::now() + interval, std::move(task), interval);
  }
  wake_.notify_one();
}

void Scheduler::stop() {
  {
    std::lock_guard lock(mu_);
    stopping_ = true;
    queue_.clear();
  }
  wake_.notify_one();
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void Scheduler::loop() {
  std::unique_lock lock(mu_);
  while (!stopping_) {
    TimerQueue::TimePoint at;
    if (!queue_.next(at)) {
      wake_.wait(lock);
      continue;
    }
    // A notify from after, every or stop ends the wait early; the earliest time is then read
    // again, since a new task may come sooner.
    if (wake_.wait_until(lock, at) == std::cv_status::no_timeout) continue;  // woken: look again
    auto due = queue_.takeDue(std::chrono::steady_clock::now());
    // Tasks run unlocked so that a task may call after, every or stop without deadlocking on mu_.
    lock.unlock();
    for (auto& task : due) {
      // One failing task must not end the timers of the others.
      try {
        task();
      } catch (const std::exception& e) {
        std::fprintf(stderr, "Zeitgesteuerte Aufgabe fehlgeschlagen: %s\n", e.what());
      }
    }
    lock.lock();
  }
}
