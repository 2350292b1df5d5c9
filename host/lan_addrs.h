#pragma once
// Which of the computer's IPv4 addresses a phone on the home network can most likely
// reach, best first.
#include <optional>
#include <string>
#include <vector>

struct lanAddr {
  std::string ip;    // dotted decimal
  std::string name;  // the interface's name as the system gives it
};

// One entry of the system's interface list, as getifaddrs gives it: one interface and at
// most one of its addresses.
struct netEntry {
  std::string name;
  bool up = true;
  bool loopback = false;  // the interface is a loopback interface
  std::string address;    // numeric IPv4 or IPv6 text; empty when the entry has no IP address
  bool hasNetmask = true;
};

// The entry's score (lower is better), or nothing when a phone cannot use it: interface
// down or loopback, no address or mask, IPv6, loopback or link-local address.
std::optional<int> lanScore(const netEntry& entry);

// The system's interfaces, scored. Keeps no state; safe from any thread.
std::vector<lanAddr> lanAddrs();

// Scores the given entries (in the system's order) and answers them best first; equal
// scores keep their order.
std::vector<lanAddr> lanAddrs(const std::vector<netEntry>& entries);
