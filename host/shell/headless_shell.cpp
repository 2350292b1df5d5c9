#include "shell/headless_shell.h"

#include <signal.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

void blockStopSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

std::string redact(std::string text, const std::string& secret) {
  if (secret.empty()) return text;
  for (auto at = text.find(secret); at != std::string::npos; at = text.find(secret, at))
    text.replace(at, secret.size(), "…");
  return text;
}

namespace {

void logLine(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

class headlessShell final : public shell, public shellContext {
 public:
  explicit headlessShell(std::string saveDir) : saveDir_(std::move(saveDir)) {}

  Result<void> run(windowOptions options) override {
    o_ = std::move(options);
    std::printf("%s\n", o_.launchUrl.c_str());
    std::fflush(stdout);

    std::thread watcher([this] { watchSignals(); });
    if (o_.onStart) o_.onStart(*this);
    loop();
    if (o_.onShutdown) o_.onShutdown(*this);
    stopWatching_.store(true);
    watcher.join();
    return {};
  }

  // Everything below may be called from any thread; work that touches the callbacks is posted
  // to the thread in run(), as the window shell does with its GUI thread.
  void evaluate(const std::string&) override {
    post([this] {
      logLine("Ohne Fenster gibt es keine Seite, die antworten kann: Fadenschachtel wird beendet.");
      if (o_.pageQuit) o_.pageQuit();
    });
  }

  void close() override {
    post([this] {
      if (!o_.beforeClose || !o_.beforeClose(*this)) finish();
    });
  }

  void bringToFront() override {}

  void openInBrowser(const std::string& url) override {
    logLine("Link (ohne Fenster nicht geöffnet): " + redact(url, o_.cookieValue));
  }

  Result<std::string> chooseSavePath(const saveDialog& dialog) override {
    if (saveDir_.empty()) return std::string();
    // The page API has already made the name safe; a path part would still leave the folder.
    std::string name = dialog.name;
    if (auto slash = name.find_last_of("/\\"); slash != std::string::npos) name = name.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") return std::string();
    return saveDir_ + (saveDir_.back() == '/' ? "" : "/") + name;
  }

  void setIcons(std::span<const EmbeddedFile>) override {}

 private:
  void post(std::function<void()> f) {
    {
      std::lock_guard lock(mu_);
      queue_.push_back(std::move(f));
    }
    cv_.notify_one();
  }

  void finish() { done_ = true; }  // only on the run thread

  void loop() {
    while (!done_) {
      std::function<void()> f;
      {
        std::unique_lock lock(mu_);
        cv_.wait(lock, [this] { return !queue_.empty(); });
        f = std::move(queue_.front());
        queue_.pop_front();
      }
      f();
    }
  }

  // Waits with a timeout so that run() can end the watcher without sending itself a signal.
  void watchSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    while (!stopWatching_.load()) {
      timespec tick{0, 100'000'000};
      int sig = sigtimedwait(&set, nullptr, &tick);
      if (sig == SIGINT) {
        logLine("Strg+C: Fadenschachtel wird geschlossen.");
        close();
      } else if (sig == SIGTERM) {
        post([this] { finish(); });
      }
    }
  }

  std::string saveDir_;
  windowOptions o_;
  std::mutex mu_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> queue_;
  bool done_ = false;
  std::atomic<bool> stopWatching_{false};
};

}  // namespace

std::unique_ptr<shell> newHeadlessShell(std::string saveDir) {
  return std::make_unique<headlessShell>(std::move(saveDir));
}
