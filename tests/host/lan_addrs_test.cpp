#include "lan_addrs.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> render(const std::vector<lanAddr>& addrs) {
  std::vector<std::string> out;
  for (const auto& a : addrs) out.push_back(a.name + " " + a.ip);
  return out;
}

netEntry up(std::string name, std::string address) {
  return netEntry{std::move(name), true, false, std::move(address), true};
}

TEST(LanAddrs, ScoresOfTheReferenceTable) {
  struct Row {
    const char* name;
    const char* ip;
    int score;
  };
  const Row rows[] = {
      // The reference examples.
      {"WLAN", "192.168.178.23", -3},
      {"Ethernet", "192.168.1.10", 0},
      {"Ethernet 2", "10.0.0.5", 5},
      {"Ethernet", "172.20.1.4", 10},
      {"Ethernet", "85.12.4.7", 40},
      {"VirtualBox Host-Only Network", "192.168.56.1", 150},
      {"vEthernet (WSL)", "172.25.0.1", 210},
      // Further rows worked out by hand from the rules.
      {"Wi-Fi", "10.1.2.3", 2},          // 0 + 5 - 3
      {"wifi", "8.8.8.8", 37},           // 30 + 10 - 3
      {"WLAN WiFi", "192.168.0.9", -3},  // the wireless bonus counts once
      {"WLAN", "172.31.255.255", 7},     // last address of 172.16.0.0/12
      {"Ethernet", "172.32.0.1", 40},    // just outside 172.16.0.0/12: public
      {"Ethernet", "172.15.0.1", 40},
      {"Ethernet", "11.0.0.1", 40},
      {"Ethernet", "192.169.0.1", 40},
      {"Docker VPN bridge", "10.9.0.1", 205},  // two words add up
      {"docker docker", "10.9.0.2", 105},      // a word counts once however often it occurs
      {"VMware Network Adapter VMnet8", "192.168.56.7", 150},
      {"Bluetooth-Netzwerk", "192.168.44.1", 100},
      {"Hyper-V Switch", "192.168.0.2", 100},
      {"ZeroTier One", "10.147.17.1", 105},
      {"Hamachi", "25.1.2.3", 140},
      {"Loopback Pseudo-Interface 2", "192.168.5.5", 100},
      {"vboxnet0", "192.168.57.1", 100},
      {"Stapelnetz", "192.168.1.2", 100},      // "tap" inside a longer word
      {"Tunnel Adapter", "192.168.1.3", 100},  // "tun" inside a longer word
      {"Fortune", "192.168.1.7", 100},         // likewise, in the middle
      {"wlan-vpn-tap", "192.168.1.4", 197},    // 0 + 100 + 100 - 3
      {"eth0", "::ffff:192.168.1.5", 0},       // IPv4 written in IPv6 form
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.name) + " " + r.ip);
    auto s = lanScore(up(r.name, r.ip));
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(*s, r.score);
  }
}

TEST(LanAddrs, SortedByScoreEqualScoresInSystemOrder) {
  std::vector<netEntry> entries = {
      up("vEthernet (WSL)", "172.25.0.1"),  // 210
      up("Ethernet", "85.12.4.7"),          // 40
      up("Ethernet A", "192.168.1.10"),     // 0
      up("WLAN", "192.168.178.23"),         // -3
      up("Ethernet B", "192.168.2.10"),     // 0, after A
      up("Ethernet C", "192.168.0.10"),     // 0, after B although its address is lower
      up("eth0", "fe80::1"),                // skipped
  };
  EXPECT_EQ(render(lanAddrs(entries)),
            (std::vector<std::string>{"WLAN 192.168.178.23", "Ethernet A 192.168.1.10", "Ethernet B 192.168.2.10",
                                      "Ethernet C 192.168.0.10", "Ethernet 85.12.4.7", "vEthernet (WSL) 172.25.0.1"}));
}

TEST(LanAddrs, SkipsWhatAPhoneCannotReach) {
  std::vector<netEntry> entries = {
      {"lo", true, true, "127.0.0.1", true},         // loopback interface
      {"eth-lo", true, false, "127.1.2.3", true},    // loopback address on another interface
      {"eth0", true, false, "169.254.10.20", true},  // link-local
      {"eth0", true, false, "fe80::1", true},        // IPv6 only
      {"eth0", true, false, "2001:db8::1", true},
      {"eth0", true, false, "::127.0.0.1", true},   // IPv4-compatible, not mapped: IPv6
      {"eth1", false, false, "192.168.2.2", true},  // interface down
      {"eth2", true, false, "192.168.3.3", false},  // no network mask
      {"eth3", true, false, "", true},              // no IP address (link-layer entry)
      {"lo2", true, true, "192.168.4.4", true},     // a loopback interface with a private address
  };
  EXPECT_TRUE(lanAddrs(entries).empty());
  EXPECT_TRUE(lanAddrs(std::vector<netEntry>{}).empty());
}

TEST(LanAddrs, MappedAddressesAndSeveralPerInterface) {
  std::vector<netEntry> entries = {
      up("eth0", "::ffff:192.168.1.20"),  // IPv4 written in IPv6 form
      up("eth0", "fe80::abcd"), up("eth0", "192.168.1.21"),
      up("eth0", "::ffff:169.254.1.1"),  // mapped link-local is still link-local
  };
  EXPECT_EQ(render(lanAddrs(entries)), (std::vector<std::string>{"eth0 192.168.1.20", "eth0 192.168.1.21"}));
}

TEST(LanAddrs, WirelessAndWiredOrder) {
  // Wi-Fi at 192.168 before wired at 192.168; wired at 192.168 (0) before Wi-Fi at 10.x (2).
  EXPECT_EQ(render(lanAddrs({up("Ethernet", "192.168.1.10"), up("WLAN", "192.168.178.23")})),
            (std::vector<std::string>{"WLAN 192.168.178.23", "Ethernet 192.168.1.10"}));
  EXPECT_EQ(render(lanAddrs({up("WLAN", "10.0.0.9"), up("Ethernet", "192.168.1.10")})),
            (std::vector<std::string>{"Ethernet 192.168.1.10", "WLAN 10.0.0.9"}));
}

// The production path reads the real interface list; whatever it holds, every answer must
// be a reachable-looking IPv4 address of a named interface.
TEST(LanAddrs, SystemListGivesOnlyUsableIPv4) {
  for (const auto& a : lanAddrs()) {
    SCOPED_TRACE(a.name + " " + a.ip);
    in_addr v4;
    ASSERT_EQ(inet_pton(AF_INET, a.ip.c_str(), &v4), 1);
    EXPECT_FALSE(a.name.empty());
    EXPECT_NE(a.ip.rfind("127.", 0), 0u);
    EXPECT_NE(a.ip.rfind("169.254.", 0), 0u);
  }
}

}  // namespace
