#pragma once
// Which of the computer's IPv4 addresses a phone on the home network can most likely
// reach, best first.
#include <optional>
#include <string>
#include <vector>

struct lanAddr {
  std::string ip;    // dotted decimal
  std::string name;  // the interface as the user sees it: "WLAN (wlp2s0)", "Ethernet (enp3s0)", "docker0"
};

// What kind of link an interface is, as Linux's sysfs tells it. Linux names ("wlp2s0",
// "enp3s0") say nothing a phone could go by, so the kind stands in for the adapter words of
// other systems' names.
enum class linkKind {
  unknown,    // sysfs says nothing: the name alone decides
  wireless,   // Wi-Fi: shown and scored as "WLAN (<name>)"
  wired,      // a real Ethernet device: "Ethernet (<name>)"
  bluetooth,  // a Bluetooth network: "Bluetooth (<name>)"
  virtualLink,  // bridges, containers, VMs, tunnels, VPNs: scored as unlikely, name unchanged
};

// One entry of the system's interface list, as getifaddrs gives it: one interface and at
// most one of its addresses.
struct netEntry {
  std::string name;
  bool up = true;
  bool loopback = false;  // the interface is a loopback interface
  std::string address;    // numeric IPv4 or IPv6 text; empty when the entry has no IP address
  bool hasNetmask = true;
  linkKind kind = linkKind::unknown;
};

// The kind of interface `name` by the sysfs tree under `sysRoot` ("/sys" on a running system):
// wireless when <root>/class/net/<if> has "wireless" or "phy80211" (or its uevent says
// DEVTYPE=wlan), Bluetooth by DEVTYPE=bluetooth, virtual when <root>/devices/virtual/net/<if>
// exists, wired when it has a "device" and type 1 (Ethernet). An alias label ("eth0:1") is
// looked up by its interface.
linkKind linkKindOf(const std::string& sysRoot, const std::string& name);

// The name shown for the entry and matched against the keyword lists.
std::string shownName(const netEntry& entry);

// The entry's score (lower is better), or nothing when a phone cannot use it: interface
// down or loopback, no address or mask, IPv6, loopback or link-local address.
std::optional<int> lanScore(const netEntry& entry);

// The system's interfaces, scored, their kinds read from /sys. Keeps no state; safe from any thread.
std::vector<lanAddr> lanAddrs();

// The system's interface list in its order, each entry's kind read from the sysfs tree under sysRoot.
std::vector<netEntry> systemEntries(const std::string& sysRoot);

// Scores the given entries (in the system's order) and answers them best first; equal
// scores keep their order.
std::vector<lanAddr> lanAddrs(const std::vector<netEntry>& entries);
