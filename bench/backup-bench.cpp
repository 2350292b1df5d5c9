// A save whose daily copy is due against a plain save, for a household-like 1 MiB document,
// through the real store on the real disk: the copy writes and flushes a second file and prunes
// the folder, so it should cost at most about one more save. The store's clock moves one day
// between the saves that copy; plain saves stay on the same day. The two kinds alternate so that
// the machine's load falls on both alike; the median of each is reported, and their ratio.
//
//   cmake --build build --target backup-bench && build/backup-bench [rounds] [folder]
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "store/store.h"

namespace {

namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;

// Persons with measures, sizes and notes until the text is at least 1 MiB.
std::string household(int n) {
  std::string persons;
  int i = 0;
  while (persons.size() < (1u << 20)) {
    if (i) persons += ',';
    persons += R"({"id":"p)" + std::to_string(i) + R"(","name":"Person )" + std::to_string(i) +
               R"(","kind":"damen","measures":{"brust":90.5,"taille":71,"huefte":98},"measuredAt":{"brust":"2026-01-02"},)"
               R"("sizes":{"oberteil":38,"schuh":39.5,"extra":[]},"brands":[],"shops":[],"notes":")" +
               std::string(400, 'x') + "\"}";
    ++i;
  }
  return R"({"version":1,"n":)" + std::to_string(n) + R"(,"persons":[)" + persons + R"(],"settings":{}})";
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 30;
  const fs::path base = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path();
  std::string tmpl = (base / "backup-bench-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  const fs::path dir = tmpl;
  auto now = std::chrono::system_clock::from_time_t(1767225600);  // 2026-01-01 00:00 UTC
  auto store = NewStore((dir / "fadenschachtel.json").string(), [&now] { return now; });
  if (!store) {
    std::fprintf(stderr, "%s\n", store.error().message.c_str());
    return 1;
  }
  // Documents prepared beforehand: the re-encoding is part of every save alike.
  std::vector<std::string> docs;
  for (int i = 0; i < 4; ++i) docs.push_back(household(i));
  std::printf("document: %zu bytes, %d rounds, folder %s\n", docs[0].size(), rounds, dir.c_str());
  if (!(*store)->Save(docs[0])) return 1;

  std::vector<double> plain, copying;
  for (int r = 0; r < rounds; ++r) {
    now += std::chrono::hours(24);  // a new day: the next save copies
    auto t0 = Steady::now();
    if (auto s = (*store)->Save(docs[(2 * r + 1) % 4]); !s) return std::fprintf(stderr, "%s\n", s.error().message.c_str()), 1;
    auto t1 = Steady::now();
    if (auto s = (*store)->Save(docs[(2 * r + 2) % 4]); !s) return std::fprintf(stderr, "%s\n", s.error().message.c_str()), 1;
    auto t2 = Steady::now();
    copying.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    plain.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
  }
  std::size_t copies = 0;
  for (const auto& e : fs::directory_iterator(dir / "fadenschachtel-sicherungen")) copies += e.is_regular_file();
  const double p = median(plain), c = median(copying);
  std::printf("plain save (median):            %8.2f ms\n", p);
  std::printf("save with daily copy (median):  %8.2f ms\n", c);
  std::printf("ratio copy/plain:               %8.2f\n", c / p);
  std::printf("copies kept after %d days:      %8zu\n", rounds, copies);
  fs::remove_all(dir);
  return 0;
}
