#include "lan_addrs.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace {

// Words in an interface's name that point to a network a phone cannot reach: virtual
// machines, containers, tunnels, Bluetooth. Matched anywhere in the lower-case name.
constexpr std::string_view kUnlikely[] = {"vethernet", "virtualbox", "vmware",   "vbox",      "hyper-v",
                                          "wsl",       "docker",     "loopback", "bluetooth", "vpn",
                                          "tap",       "tun",        "zerotier", "hamachi"};
constexpr std::string_view kWireless[] = {"wlan", "wi-fi", "wifi"};

// The address's IPv4 bytes: a 4-byte address, or an IPv4-mapped IPv6 address
// (::ffff:a.b.c.d). Anything else answers false.
bool ipv4Of(const std::string& text, std::array<unsigned char, 4>& out) {
  in_addr v4;
  if (inet_pton(AF_INET, text.c_str(), &v4) == 1) {
    std::memcpy(out.data(), &v4, 4);
    return true;
  }
  in6_addr v6;
  if (inet_pton(AF_INET6, text.c_str(), &v6) != 1) return false;
  static const unsigned char mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
  if (std::memcmp(v6.s6_addr, mapped, 12) != 0) return false;
  std::memcpy(out.data(), v6.s6_addr + 12, 4);
  return true;
}

int score(const std::array<unsigned char, 4>& a, const std::string& name, linkKind kind) {
  bool isPrivate = a[0] == 10 || (a[0] == 172 && (a[1] & 0xF0) == 16) || (a[0] == 192 && a[1] == 168);
  int s = isPrivate ? 0 : 30;
  std::string lower = name;
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  int unlikely = 0;
  for (auto word : kUnlikely) {
    if (lower.find(word) != std::string::npos) ++unlikely;
  }
  // Another system names a virtual adapter with one of the words; here sysfs says it.
  if (kind == linkKind::virtualLink && unlikely == 0) unlikely = 1;
  s += 100 * unlikely;
  if (a[0] == 192 && a[1] == 168) {
    if (a[2] == 56) s += 50;  // VirtualBox's host-only network
  } else if (a[0] == 10) {
    s += 5;
  } else {
    s += 10;
  }
  for (auto word : kWireless) {
    if (lower.find(word) != std::string::npos) {
      s -= 3;
      break;
    }
  }
  return s;
}

namespace fs = std::filesystem;

// The path exists, as a file, folder or symlink (whose target may be missing).
bool present(const fs::path& p) {
  std::error_code ec;
  return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

std::string firstLine(const fs::path& p) {
  std::ifstream in(p);
  std::string line;
  std::getline(in, line);
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

// The DEVTYPE of the interface's uevent file, empty when it has none.
std::string devType(const fs::path& dir) {
  std::ifstream in(dir / "uevent");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("DEVTYPE=", 0) == 0) return line.substr(8);
  return {};
}

}  // namespace

linkKind linkKindOf(const std::string& sysRoot, const std::string& name) {
  // getifaddrs labels a further address "eth0:1"; sysfs knows only "eth0".
  const std::string link = name.substr(0, name.find(':'));
  if (link.empty() || link == "." || link == ".." || link.find('/') != std::string::npos) return linkKind::unknown;
  const fs::path dir = fs::path(sysRoot) / "class" / "net" / link;
  if (!present(dir)) return linkKind::unknown;
  const std::string type = devType(dir);
  if (present(dir / "wireless") || present(dir / "phy80211") || type == "wlan") return linkKind::wireless;
  if (type == "bluetooth") return linkKind::bluetooth;
  if (present(fs::path(sysRoot) / "devices" / "virtual" / "net" / link)) return linkKind::virtualLink;
  if (present(dir / "device") && firstLine(dir / "type") == "1") return linkKind::wired;
  return linkKind::unknown;
}

std::string shownName(const netEntry& e) {
  switch (e.kind) {
    case linkKind::wireless: return "WLAN (" + e.name + ")";
    case linkKind::wired: return "Ethernet (" + e.name + ")";
    case linkKind::bluetooth: return "Bluetooth (" + e.name + ")";
    case linkKind::virtualLink:
    case linkKind::unknown: break;
  }
  return e.name;
}

std::optional<int> lanScore(const netEntry& e) {
  if (!e.up || e.loopback || e.address.empty() || !e.hasNetmask) return std::nullopt;
  std::array<unsigned char, 4> a;
  if (!ipv4Of(e.address, a)) return std::nullopt;
  if (a[0] == 127 || (a[0] == 169 && a[1] == 254)) return std::nullopt;
  return score(a, shownName(e), e.kind);
}

std::vector<lanAddr> lanAddrs(const std::vector<netEntry>& entries) {
  struct cand {
    lanAddr addr;
    int score;
  };
  std::vector<cand> cands;
  for (const auto& e : entries) {
    auto s = lanScore(e);
    if (!s) continue;
    std::array<unsigned char, 4> a;
    ipv4Of(e.address, a);
    char text[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, a.data(), text, sizeof text);
    cands.push_back({{text, shownName(e)}, *s});
  }
  std::stable_sort(cands.begin(), cands.end(), [](const cand& x, const cand& y) { return x.score < y.score; });
  std::vector<lanAddr> out;
  out.reserve(cands.size());
  for (auto& c : cands) out.push_back(std::move(c.addr));
  return out;
}

std::vector<lanAddr> lanAddrs() { return lanAddrs(systemEntries("/sys")); }

std::vector<netEntry> systemEntries(const std::string& sysRoot) {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return {};
  std::vector<netEntry> entries;
  for (ifaddrs* i = list; i; i = i->ifa_next) {
    netEntry e;
    e.name = i->ifa_name ? i->ifa_name : "";
    e.up = (i->ifa_flags & IFF_UP) != 0;
    e.loopback = (i->ifa_flags & IFF_LOOPBACK) != 0;
    e.hasNetmask = i->ifa_netmask != nullptr;
    if (i->ifa_addr) {
      char text[INET6_ADDRSTRLEN] = "";
      if (i->ifa_addr->sa_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr, text, sizeof text);
      } else if (i->ifa_addr->sa_family == AF_INET6) {
        inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(i->ifa_addr)->sin6_addr, text, sizeof text);
      }
      e.address = text;
    }
    e.kind = linkKindOf(sysRoot, e.name);
    entries.push_back(std::move(e));
  }
  freeifaddrs(list);
  return entries;
}
