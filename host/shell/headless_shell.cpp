#include "shell/headless_shell.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "log.h"

namespace {

// The write end of the signal pipe; the handler may only make async-signal-safe calls.
int signalPipe[2] = {-1, -1};

extern "C" void onStopSignal(int sig) {
  const int saved = errno;
  const char c = char(sig);
  [[maybe_unused]] auto n = ::write(signalPipe[1], &c, 1);
  errno = saved;
}

bool catchStopSignals() {
  if (signalPipe[0] < 0 && ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  struct sigaction sa {};
  sa.sa_handler = onStopSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  return ::sigaction(SIGINT, &sa, nullptr) == 0 && ::sigaction(SIGTERM, &sa, nullptr) == 0;
}

class headlessShell final : public shell, public shellContext {
 public:
  explicit headlessShell(std::string saveDir) : saveDir_(std::move(saveDir)) {}

  Result<void> run(windowOptions options) override {
    o_ = std::move(options);
    if (!catchStopSignals()) return Error{"Signale SIGINT und SIGTERM können nicht abgefangen werden"};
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
    logLine("Link (ohne Fenster nicht geöffnet): " + redact(url, o_.secret));
  }

  Result<std::string> chooseSavePath(const saveDialog& dialog) override {
    if (saveDir_.empty())
      return Error{"Speichern nicht möglich: ohne Fenster und ohne -savedir fehlt ein Ordner (kein Download- und kein Benutzerordner gefunden)"};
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

  // Polls with a timeout so that run() can end the watcher without sending itself a signal.
  void watchSignals() {
    while (!stopWatching_.load()) {
      pollfd p{signalPipe[0], POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char sig = 0;
      while (::read(signalPipe[0], &sig, 1) == 1) {
        if (sig == SIGINT) {
          logLine("Strg+C: Fadenschachtel wird geschlossen.");
          close();
        } else if (sig == SIGTERM) {
          post([this] { finish(); });
        }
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
