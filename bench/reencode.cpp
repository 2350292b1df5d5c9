// Re-encoding a 20 MiB household-like document into the data file's form: our
// canonicalJson against `jq -S .` and Python's json.dumps(indent=2, sort_keys=True) on the
// same file, in one run. Each time includes reading the file and writing the result to
// /dev/null (and, for the peers, starting the process); the median of several runs is
// reported, as wall time and as CPU time, which other load on the machine disturbs less.
//
//   cmake --build build-a --target benchmarks && build-a/reencode [MiB]
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "store/canonical_json.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A document shaped like the page's: persons with measures, dates, history, sizes,
// brands, shops and notes; compact, as the page sends it.
std::string householdDocument(std::size_t targetBytes) {
  std::mt19937 rng(20240601);
  auto real = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const char* measures[] = {"koerpergroesse", "brust",      "taille",    "huefte",       "fussLinks",  "fussRechts",
                            "kopf",           "hals",       "armlaenge", "innenbein",    "unterbrust", "oberarm",
                            "handumfang",     "finger",     "schulter",  "ruecken",      "gewicht",    "oberschenkel",
                            "wade",           "handgelenk", "sitzhoehe", "rueckenlaenge"};
  const char* kinds[] = {"damen", "herren", "kinder"};
  const char* names[] = {"Anna", "Jörg", "Lea-Sophie", "Mustafa", "Zoë", "Ülkü", "Ben", "Marie <Mia>"};
  auto date = [&] {
    char b[16];
    std::snprintf(b, sizeof b, "20%02d-%02d-%02d", 15 + pick(10), 1 + pick(12), 1 + pick(28));
    return std::string(b);
  };
  auto num = [&](double lo, double hi) {
    // Values as typed: one or two decimals, sometimes a float artefact.
    double v = std::round(real(lo, hi) * 10) / 10;
    if (pick(10) == 0) v += 0.1 + 0.2;
    std::string s;
    appendJsNumber(s, v);
    return s;
  };
  std::string out =
      "{\"version\":1,\"settings\":{\"lang\":\"de\",\"region\":\"EU\",\"decimal\":\",\",\"theme\":\"auto\","
      "\"lastPerson\":\"p0\",\"confirmQuit\":true},\"persons\":[";
  for (int p = 0; out.size() < targetBytes; ++p) {
    if (p) out += ',';
    out += "{\"id\":\"p" + std::to_string(p) + "\",\"name\":\"" + names[pick(8)] + " " + std::to_string(p) +
           "\",\"kind\":\"" + kinds[pick(3)] + "\",\"color\":\"#" + std::to_string(100000 + pick(899999)) +
           "\",\"fav\":" + (pick(2) ? "true" : "false") + ",\"measures\":{";
    for (int m = 0; m < 22; ++m) out += std::string(m ? "," : "") + "\"" + measures[m] + "\":" + num(10, 190);
    out += "},\"measuredAt\":{";
    for (int m = 0; m < 22; ++m) out += std::string(m ? "," : "") + "\"" + measures[m] + "\":\"" + date() + "\"";
    out += "},\"history\":[";
    for (int h = 0, n = 5 + pick(20); h < n; ++h) {
      out += std::string(h ? "," : "") + "{\"key\":\"" + measures[pick(22)] + "\",\"value\":" + num(10, 190) +
             ",\"date\":\"" + date() + "\"}";
    }
    out +=
        "],\"sizes\":{\"oberteil\":\"38\",\"hose\":\"32/34\",\"schuh\":\"42½\",\"bh\":\"75B\",\"ring\":" + num(48, 66) +
        "},\"brands\":[{\"name\":\"H&M\",\"fit\":\"klein\",\"note\":\"Ärmel zu kurz\"},"
        "{\"name\":\"Zara\",\"fit\":\"normal\"}],\"shops\":[{\"name\":\"Zalando\",\"url\":"
        "\"https://www.zalando.de/?q=a&b=c\"}],\"notes\":\"Größe fällt klein aus;\\n"
        "bitte \\\"eine\\\" Nummer größer – nicht waschen > 30 °C.\"}";
  }
  out += "]}";
  return out;
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// CPU seconds (user + system) of this process, or of its waited-for children.
double cpuSeconds(int who) {
  rusage u{};
  getrusage(who, &u);
  return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

struct Timing {
  double wall, cpu;
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

Timing timeOurs(const fs::path& file, std::size_t& outBytes) {
  double cpu0 = cpuSeconds(RUSAGE_SELF);
  auto start = Clock::now();
  std::ifstream in(file, std::ios::binary);
  std::string text(fs::file_size(file), '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  auto r = canonicalJson(text);
  if (!r) {
    std::fprintf(stderr, "canonicalJson failed: %s\n", r.error().message.c_str());
    std::exit(1);
  }
  std::FILE* null = std::fopen("/dev/null", "wb");
  std::fwrite(r->data(), 1, r->size(), null);
  std::fclose(null);
  outBytes = r->size();
  return {seconds(Clock::now() - start), cpuSeconds(RUSAGE_SELF) - cpu0};
}

Timing timeCommand(const std::string& cmd) {
  double cpu0 = cpuSeconds(RUSAGE_CHILDREN);
  auto start = Clock::now();
  int rc = std::system(cmd.c_str());
  Timing t{seconds(Clock::now() - start), cpuSeconds(RUSAGE_CHILDREN) - cpu0};
  if (rc != 0) {
    std::fprintf(stderr, "failed (%d): %s\n", rc, cmd.c_str());
    std::exit(1);
  }
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  double mib = argc > 1 ? std::atof(argv[1]) : 20;
  fs::path dir = fs::temp_directory_path() / "fadenschachtel-bench";
  fs::create_directories(dir);
  fs::path file = dir / "household.json";
  std::string doc = householdDocument(static_cast<std::size_t>(mib * 1024 * 1024));
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << doc;
  }
  std::printf("document: %s, %.1f MiB\n", file.c_str(), doc.size() / 1048576.0);

  std::vector<Timing> ours, jq, py;
  std::size_t outBytes = 0;
  timeOurs(file, outBytes);  // warm the page cache
  for (int i = 0; i < 5; ++i) ours.push_back(timeOurs(file, outBytes));
  std::string jqCmd = "jq -S . '" + file.string() + "' > /dev/null";
  std::string pyCmd =
      "python3 -c 'import json,sys; sys.stdout.write(json.dumps(json.load(open(sys.argv[1])), indent=2, "
      "sort_keys=True))' '" +
      file.string() + "' > /dev/null";
  for (int i = 0; i < 3; ++i) jq.push_back(timeCommand(jqCmd));
  for (int i = 0; i < 3; ++i) py.push_back(timeCommand(pyCmd));

  auto wall = [](const std::vector<Timing>& v) {
    std::vector<double> x;
    for (auto t : v) x.push_back(t.wall);
    return median(x);
  };
  auto cpu = [](const std::vector<Timing>& v) {
    std::vector<double> x;
    for (auto t : v) x.push_back(t.cpu);
    return median(x);
  };
  std::printf("%-16s %8s %8s\n", "", "wall s", "cpu s");
  std::printf("%-16s %8.3f %8.3f  (median of 5, output %.1f MiB)\n", "canonicalJson", wall(ours), cpu(ours),
              outBytes / 1048576.0);
  std::printf("%-16s %8.3f %8.3f  (median of 3)\n", "jq -S .", wall(jq), cpu(jq));
  std::printf("%-16s %8.3f %8.3f  (median of 3)\n", "python3 json", wall(py), cpu(py));
  double peerWall = std::min(wall(jq), wall(py)), peerCpu = std::min(cpu(jq), cpu(py));
  std::printf("wall ratio: %.1fx faster than jq, %.1fx faster than Python\n", wall(jq) / wall(ours),
              wall(py) / wall(ours));
  std::printf("cpu ratio:  %.1fx faster than jq, %.1fx faster than Python\n", cpu(jq) / cpu(ours), cpu(py) / cpu(ours));
  std::printf("goal >= 3x the faster peer: %s (wall %.1fx, cpu %.1fx)\n",
              peerWall / wall(ours) >= 3 && peerCpu / cpu(ours) >= 3 ? "met" : "NOT met", peerWall / wall(ours),
              peerCpu / cpu(ours));
  fs::remove(file);
  return 0;
}
