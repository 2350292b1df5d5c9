#include "lan_addrs.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <array>
#include <cstring>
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

int score(const std::array<unsigned char, 4>& a, const std::string& name) {
  bool isPrivate = a[0] == 10 || (a[0] == 172 && (a[1] & 0xF0) == 16) || (a[0] == 192 && a[1] == 168);
  int s = isPrivate ? 0 : 30;
  std::string lower = name;
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (auto word : kUnlikely) {
    if (lower.find(word) != std::string::npos) s += 100;
  }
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

}  // namespace

std::optional<int> lanScore(const netEntry& e) {
  if (!e.up || e.loopback || e.address.empty() || !e.hasNetmask) return std::nullopt;
  std::array<unsigned char, 4> a;
  if (!ipv4Of(e.address, a)) return std::nullopt;
  if (a[0] == 127 || (a[0] == 169 && a[1] == 254)) return std::nullopt;
  return score(a, e.name);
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
    cands.push_back({{text, e.name}, *s});
  }
  std::stable_sort(cands.begin(), cands.end(), [](const cand& x, const cand& y) { return x.score < y.score; });
  std::vector<lanAddr> out;
  out.reserve(cands.size());
  for (auto& c : cands) out.push_back(std::move(c.addr));
  return out;
}

std::vector<lanAddr> lanAddrs() {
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
    entries.push_back(std::move(e));
  }
  freeifaddrs(list);
  return lanAddrs(entries);
}
