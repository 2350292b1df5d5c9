#include "window_host.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "embedded_files.h"
#include "platform/paths.h"
#include "platform/posix_io.h"
#include "text.h"

std::string fileExtension(const std::string& path) {
  auto slash = path.find_last_of("/\\");
  auto dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return path.substr(dot);
}

SaveFilter saveFilterFor(const std::string& name) {
  const std::string ext = asciiLower(fileExtension(name));
  if (ext == ".html") return {ext, "Webseite (*.html)", "*.html"};
  if (ext == ".json") return {ext, "Fadenschachtel-Daten (*.json)", "*.json"};
  // Measures for spreadsheets and pattern-making programs.
  if (ext == ".csv") return {ext, "Tabelle (*.csv)", "*.csv"};
  if (ext == ".vit") return {ext, "Maßdatei (*.vit)", "*.vit"};
  return {ext, "Alle Dateien (*.*)", "*.*"};
}

Result<void> writeFileAt(const std::string& path, const std::string& bytes) {
  // Through a temporary file and a rename: a full disk leaves no cut file that looks complete,
  // and a symlink at the chosen path is replaced instead of overwriting the file it names.
  // Owner-only, like the data file: exports hold the same personal data. A stricter umask
  // still takes away more.
  if (auto r = replaceFile(path, bytes, 0600); !r) return Error{"Datei " + path + " kann nicht gespeichert werden: " + r.error().message};
  return syncFolder(folderOf(path));
}

windowHost::windowHost(SteadyClock now, RunAfter after)
    : defaultFolder(documentsFolder), now_(std::move(now)), after_(std::move(after)) {}

std::string windowHost::Shell() { return desktopShellWord; }

void windowHost::onStart(shellContext& ctx) { ctx_.store(&ctx); }

void windowHost::onPageReady(shellContext&) {
  setWindowIcons();
  // Some window managers read the icons only once the window is mapped, which can come later.
  after_(secondIconPassAfter, [this] { setWindowIcons(); });
}

void windowHost::setWindowIcons() {
  if (auto* ctx = ctx_.load()) ctx->setIcons(iconFiles());
}

bool windowHost::beforeClose(shellContext& ctx) {
  if (quitting_.load()) return false;
  {
    std::lock_guard lock(mu_);
    const auto t = now_();
    // A page that left the last question unanswered for too long must not keep the window open.
    if (asked_ && !acked_ && t - askedAt_ > unansweredAfter) return false;
    asked_ = true;
    askedAt_ = t;
    acked_ = false;
  }
  // evaluate() only queues the script for the shell's thread, so this returns at once.
  ctx.evaluate(closeQuestionScript);
  return true;
}

void windowHost::CloseAck() {
  std::lock_guard lock(mu_);
  acked_ = true;
}

void windowHost::Quit() {
  quitting_.store(true);
  if (auto* ctx = ctx_.load()) ctx->close();
}

void windowHost::requestQuit() {
  auto* ctx = ctx_.load();
  if (!ctx) return;
  ctx->evaluate(quitRequestScript);
  after_(quitFallbackAfter, [this] { Quit(); });
}

void windowHost::onSecondInstance(const std::vector<std::string>& args, const std::string&) {
  for (const auto& a : args) {
    if (a == "-quit" || a == "--quit") {
      requestQuit();
      return;
    }
  }
  if (auto* ctx = ctx_.load()) ctx->bringToFront();
}

void windowHost::OpenURL(const std::string& url) {
  if (auto* ctx = ctx_.load()) ctx->openInBrowser(url);
}

Result<std::string> windowHost::SaveFile(const std::string& name, const std::string& bytes) {
  auto* ctx = ctx_.load();
  if (!ctx) return std::string();  // no window yet: nothing can be chosen, so it is a cancel
  const SaveFilter filter = saveFilterFor(name);
  saveDialog dialog{"Speichern unter", defaultFolder ? defaultFolder() : "", name, filter.label, filter.pattern};
  auto chosen = ctx->chooseSavePath(dialog);
  if (!chosen) return chosen.error();
  std::string path = std::move(chosen.value());
  if (path.empty()) return std::string();
  if (!filter.extension.empty() && fileExtension(path).empty()) path += filter.extension;
  if (auto w = writeFileAt(path, bytes); !w) return w.error();
  return path;
}
