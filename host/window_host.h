#pragma once
// The host services: the close handshake, quitting, the save-as dialog, links, window icons.
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "clock.h"
#include "host.h"
#include "scheduler.h"
#include "shell/shell.h"

// The desktop-shell identifier the page compares with; anything but "browser".
inline constexpr const char* desktopShellWord = "desktop";

// The scripts the host evaluates in the page; each falls back to asking the host to quit, with
// the session header as the page's own calls send it (the page server refuses it otherwise).
inline constexpr const char* closeQuestionScript =
    R"(window.fsCloseRequested ? window.fsCloseRequested() : fetch("/api/quit", {method: "POST", headers: {"X-Fadenschachtel-Session": sessionStorage.getItem("fadenschachtel-session")}}))";
inline constexpr const char* quitRequestScript =
    R"(window.fsQuitNow ? window.fsQuitNow() : fetch("/api/quit", {method: "POST", headers: {"X-Fadenschachtel-Session": sessionStorage.getItem("fadenschachtel-session")}}))";

// The save dialog's filter for a file name (the extension rule is case-blind).
struct SaveFilter {
  std::string extension;  // lower case with the dot, "" when the name has none
  std::string label;
  std::string pattern;
};
SaveFilter saveFilterFor(const std::string& name);
// The extension: from the last "." after the last "/" or "\" to the end; "" when none.
std::string fileExtension(const std::string& path);

class windowHost : public host {
 public:
  // after: the timers' thread (Scheduler::runAfter()), or a test's own.
  windowHost(SteadyClock now, RunAfter after);
  windowHost(const windowHost&) = delete;
  windowHost& operator=(const windowHost&) = delete;

  void CloseAck() override;
  void OpenURL(const std::string& url) override;
  void Quit() override;
  Result<std::string> SaveFile(const std::string& name, const std::string& bytes) override;
  std::string Shell() override;

  // The window shell's callbacks.
  void onStart(shellContext& ctx);
  void onPageReady(shellContext& ctx);
  bool beforeClose(shellContext& ctx);  // true keeps the window open
  void onSecondInstance(const std::vector<std::string>& args, const std::string& cwd);

  // A later launch said -quit: ask the page to save and quit; quit 3 s later in any case.
  void requestQuit();
  void setWindowIcons();

  bool quitting() const { return quitting_.load(); }

  // The save dialog's default folder; replaceable for tests.
  std::function<std::string()> defaultFolder;

  static constexpr std::chrono::milliseconds unansweredAfter{3000};
  static constexpr std::chrono::milliseconds quitFallbackAfter{3000};
  static constexpr std::chrono::milliseconds secondIconPassAfter{1500};

 private:
  SteadyClock now_;
  RunAfter after_;
  std::atomic<shellContext*> ctx_{nullptr};
  std::atomic<bool> quitting_{false};

  std::mutex mu_;  // guards askedAt_, asked_ and acked_
  std::chrono::steady_clock::time_point askedAt_{};
  bool asked_ = false;  // askedAt_ holds a time; a steady clock has no meaningful zero
  bool acked_ = false;
};

// Writes bytes to path with mode 0600 (less the umask), replacing what was there whole.
Result<void> writeFileAt(const std::string& path, const std::string& bytes);
