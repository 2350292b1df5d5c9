#pragma once
// The `host` interface: what the page API needs from the host services (windowHost), and all
// that the two share, so that neither pulls in the other.
#include <chrono>
#include <string>

#include "result.h"
#include "scheduler.h"

class host {
 public:
  virtual ~host() = default;
  virtual void CloseAck() = 0;                            // the page acknowledged the close question
  virtual void OpenURL(const std::string& url) = 0;      // open the address in the system browser
  virtual void Quit() = 0;                                // end the program now
  virtual Result<std::string> SaveFile(const std::string& name, const std::string& bytes) = 0;  // "" = cancelled
  virtual std::string Shell() = 0;                        // the desktop-shell identifier
};

// How long the host waits to quit after the page asked it to: the reply to the request is out
// by then, and the page has seen it before the window goes.
inline constexpr std::chrono::milliseconds kQuitDelay{200};

// Quits h kQuitDelay from now on the timers' thread; at once without timers. h must outlive the
// timers.
inline void quitSoon(host& h, const RunAfter& after) {
  if (after)
    after(kQuitDelay, [&h] { h.Quit(); });
  else
    h.Quit();
}
