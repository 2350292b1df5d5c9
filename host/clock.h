#pragma once
// A clock handed to the parts that read the time, so that tests set it: the wall clock where a
// time is dated or shown (the copies' names, a share's expiry), the steady clock where only a
// span counts (how long the close question has gone unanswered).
#include <chrono>
#include <functional>

template <class C>
using ClockOf = std::function<typename C::time_point()>;
using Clock = ClockOf<std::chrono::system_clock>;
using SteadyClock = ClockOf<std::chrono::steady_clock>;
