// Start-up: parse the command line, open the store, wire the host services, the page API and
// the page server together, and run the window shell until the window has closed.
#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli.h"
#include "page_api.h"
#include "page_server.h"
#include "platform/error_report.h"
#include "platform/paths.h"
#include "platform/running_marker.h"
#include "shell/gtk_shell.h"
#include "shell/headless_shell.h"
#include "store.h"
#include "window_host.h"

namespace {

constexpr const char* startFailure =
    "Fenster konnte nicht geöffnet werden: %v\n\n"
    "Kein Bildschirm erreichbar, oder fehlt WebKitGTK? Unter Debian und Ubuntu: "
    "sudo apt-get install libwebkit2gtk-4.1-0. Ohne Bildschirm startet \"fadenschachtel -headless\".";

std::string absolute(const std::string& path) {
  std::error_code ec;
  auto p = std::filesystem::absolute(path, ec);
  return ec ? path : p.lexically_normal().string();
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const parseOutcome parsed = parseCommandLine(args);
  if (!parsed.run) {
    std::fputs(parsed.message.c_str(), stderr);
    return parsed.status;
  }
  const options& opt = parsed.opts;
  // Only the GTK shell can reach a running window, so a -quit launch never runs headless.
  const bool headless = opt.headless && !opt.quit;
  ::signal(SIGPIPE, SIG_IGN);
  if (!headless) setErrorBox(gtkErrorBox);

  auto store = NewStore(opt.data.empty() ? defaultDataPath() : opt.data);
  if (!store) fatal("Datendatei: %v", store.error().message);

  // Lives to the end of the process: the delayed quit and icon tasks may still refer to it.
  auto* services = new windowHost();
  auto* api = newServer(*store.value(), opt.port + 1).release();
  api->host = services;
  api->buildDate = effectiveBuildDate();

  if (opt.quit) {
    if (!runningElsewhere()) return exitOk;
  } else if (!headless && !opt.automation) {
    // A headless or automated run is not the user's window: it takes no marker, so tests can run
    // side by side with each other and with an open window.
    markRunning();
  }

  auto page = pageServer::start(*api);
  if (!page) fatal(startFailure, page.error().message);

  windowOptions w;
  w.origin = page.value()->origin();
  w.url = w.origin + "/";
  w.secret = page.value()->secret();
  w.startScript = page.value()->sessionScript();
  if (headless) w.launchUrl = page.value()->launchUrl();
  w.args = args;
  w.quitOnly = opt.quit;
  w.automation = opt.automation && !opt.quit;
  w.onStart = [services](shellContext& ctx) { services->onStart(ctx); };
  w.onPageReady = [services](shellContext& ctx) { services->onPageReady(ctx); };
  w.beforeClose = [services](shellContext& ctx) { return services->beforeClose(ctx); };
  w.onShutdown = [api](shellContext&) { api->share->close(); };
  w.onSecondInstance = [services](const std::vector<std::string>& a, const std::string& cwd) {
    services->onSecondInstance(a, cwd);
  };
  // As /api/quit does: the host quits 200 ms later.
  w.pageQuit = [services] { runAfter(std::chrono::milliseconds(200), [services] { services->Quit(); }); };

  auto sh = headless ? newHeadlessShell(opt.savedir.empty() ? "" : absolute(opt.savedir)) : newGtkShell();
  auto ran = sh->run(std::move(w));
  if (!ran) fatal(startFailure, ran.error().message);

  page.value()->close();
  std::fflush(stdout);
  std::fflush(stderr);
  // Leave without destructors: request and timer threads may still hold the objects above.
  std::_Exit(exitOk);
}
