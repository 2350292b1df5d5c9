#pragma once
// The window shell: runs the window (or, headless, its stand-in) and calls the lifecycle
// callbacks. One implementation per platform: gtk_shell (GTK 3 + WebKitGTK) and headless_shell.
//
// Threads: run() is called on the main thread, which from then on owns the GUI toolkit. The
// callbacks run on that thread (onSecondInstance too) and must return quickly. Each
// shellContext call says whether another thread may make it; those that may are dispatched to
// the owning thread (g_idle_add in the GTK shell).
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "embedded_files.h"
#include "result.h"

// What the save-as dialog shows: one filter, a proposed name, a default folder.
struct saveDialog {
  std::string title;
  std::string folder;  // empty: the toolkit's own choice
  std::string name;
  std::string filterLabel;
  std::string filterPattern;
};

class shellContext {
 public:
  virtual ~shellContext() = default;
  // Evaluates a script in the page. Scripts given before the first page load has finished are
  // queued and run then, in order. Any thread.
  virtual void evaluate(const std::string& script) = 0;
  // Asks the window to close, through the before-close callback like the user's close. Any thread.
  virtual void close() = 0;
  // Un-minimises and shows the window, raises it above all others and at once lets it go. Any thread.
  virtual void bringToFront() = 0;
  // Opens the address in the system's default browser. Any thread.
  virtual void openInBrowser(const std::string& url) = 0;
  // Shows the save-file dialog and waits for the user's answer: the chosen path, "" when
  // cancelled, or the dialog's failure. Any thread but the shell's own, which it would block.
  virtual Result<std::string> chooseSavePath(const saveDialog& dialog) = 0;
  // Gives the window these PNG images as its icons; an image that can't be read is skipped. Any thread.
  virtual void setIcons(std::span<const EmbeddedFile> pngs) = 0;
};

struct rgba {
  std::uint8_t r, g, b, a;
};

struct windowOptions {
  std::string title = "Fadenschachtel";
  int width = 1400, height = 900;  // size when not maximised
  int minWidth = 900, minHeight = 600;
  bool maximized = true;
  rgba background{247, 245, 240, 255};

  std::string url;          // the page on the loopback page server
  std::string origin;       // the view never navigates away from it
  std::string secret;       // the session secret; never logged
  std::string startScript;  // hands the secret to the page; the view runs it before the page's own scripts
  std::string launchUrl;    // headless: the one-time address printed as the first stdout line

  std::string appId = "de.fadenschachtel.Fadenschachtel";  // the single-instance identifier
  std::vector<std::string> args;  // this launch's arguments (without program path), for handing over
  bool quitOnly = false;          // a -quit launch never opens a window of its own
  // WebKitWebDriver may drive the window's view; such a run takes no single-instance lock.
  bool automation = false;

  std::function<void(shellContext&)> onStart;
  std::function<void(shellContext&)> onPageReady;
  std::function<bool(shellContext&)> beforeClose;  // true keeps the window open
  std::function<void(shellContext&)> onShutdown;
  std::function<void(const std::vector<std::string>& args, const std::string& cwd)> onSecondInstance;
  // The window shell received SIGTERM, SIGINT or SIGHUP after the window opened; before that the
  // shell just ends. The headless shell handles its signals itself.
  std::function<void()> onStopSignal;
  // What the page's fallback fetch of "/api/quit" does. Used by a shell that
  // has no page to evaluate scripts in: it behaves as a page that publishes no hooks.
  std::function<void()> pageQuit;
};

class shell {
 public:
  virtual ~shell() = default;
  // Runs until the window has closed and onShutdown has run. Main thread only. An error means
  // the shell could not start; no callback has run then.
  virtual Result<void> run(windowOptions options) = 0;
};
