// Shares one page through the real share hub and keeps serving it until SIGINT or SIGTERM.
// Prints the page's address on the first line, for bench/share_vs_nginx.sh.
// Usage: share_serve PAGE_FILE [WANT_PORT]
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "share_hub.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PAGE_FILE [WANT_PORT]\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot open %s\n", argv[1]);
    return 1;
  }
  std::stringstream page;
  page << in.rdbuf();

  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  // Blocked before the hub starts its threads, so only sigwait below sees the signals.
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);

  auto hub = newShareHub(argc > 2 ? std::atoi(argv[2]) : 0);
  auto added = hub->add(page.str(), "groessen.html");
  if (!added) {
    std::fprintf(stderr, "%s\n", added.error().message.c_str());
    return 1;
  }
  std::printf("http://127.0.0.1:%u/h/%s\n", added->port, added->token.c_str());
  std::fflush(stdout);
  int sig = 0;
  sigwait(&stop, &sig);
  hub->close();
  return 0;
}
