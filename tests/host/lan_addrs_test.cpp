#include "lan_addrs.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

// A sysfs tree as the kernel lays it out: /sys/class/net/<if> links to the interface's folder
// under /sys/devices; a real device's folder has "device" and "type", a virtual one lives
// under devices/virtual/net. Built per test in a temporary folder.
struct FakeSysfs : ::testing::Test {
  std::filesystem::path root;

  void SetUp() override {
    char tmpl[] = "/tmp/fake-sysfs-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    root = tmpl;
    // Wi-Fi as today's drivers show it (phy80211 and DEVTYPE), and an older one with only "wireless".
    device("pci0000:00/0000:00:14.3", "wlp2s0", 1, "DEVTYPE=wlan", {"phy80211"});
    device("pci0000:00/0000:00:1c.0/0000:02:00.0", "wlan0", 1, "", {"wireless/"});
    device("pci0000:00/0000:03:00.0", "enp3s0", 1, "");
    device("pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0", "enx00e04c680001", 1, "");
    device("pci0000:00/0000:00:14.0/usb1/1-4/1-4:1.0/bluetooth/hci0", "bnep0", 1, "DEVTYPE=bluetooth");
    device("pci0000:00/0000:05:00.0", "ib0", 32, "");  // InfiniBand: a device, but not Ethernet
    for (const char* v : {"lo", "docker0", "br-1a2b3c4d5e6f", "virbr0", "veth12ab34c", "vboxnet0", "tun0", "tap0",
                          "wg0", "tailscale0", "ppp0", "br0"})
      virtualLink(v);
  }
  void TearDown() override { std::filesystem::remove_all(root); }

  void write(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }
  void link(const std::string& name, const std::filesystem::path& dir) {
    std::filesystem::create_directories(root / "class/net");
    std::filesystem::create_symlink(std::filesystem::relative(dir, root / "class/net"), root / "class/net" / name);
  }
  // A real device's interface; `extra` are further entries, a trailing "/" makes a folder, else a dangling symlink.
  void device(const std::string& bus, const std::string& name, int type, const std::string& uevent,
              const std::vector<std::string>& extra = {}) {
    const auto dev = root / "devices" / bus;
    const auto dir = dev / "net" / name;
    write(dir / "type", std::to_string(type) + "\n");
    write(dir / "uevent", uevent + (uevent.empty() ? "" : "\n") + "INTERFACE=" + name + "\n");
    std::filesystem::create_directory_symlink(std::filesystem::relative(dev, dir), dir / "device");
    for (const auto& e : extra) {
      if (e.back() == '/') std::filesystem::create_directories(dir / e);
      else std::filesystem::create_symlink("../../ieee80211/phy0", dir / e);
    }
    link(name, dir);
  }
  void virtualLink(const std::string& name) {
    const auto dir = root / "devices/virtual/net" / name;
    write(dir / "type", "1\n");
    write(dir / "uevent", "INTERFACE=" + name + "\n");
    link(name, dir);
  }
  netEntry entry(const std::string& name, const std::string& address) {
    netEntry e = up(name, address);
    e.kind = linkKindOf(root.string(), name);
    return e;
  }
};

TEST_F(FakeSysfs, KindsNamesAndScores) {
  struct Row {
    const char* name;
    const char* ip;
    const char* shown;
    int score;
  } rows[] = {
      // The reference examples with Linux interfaces: the kind stands in for the adapter words.
      {"wlp2s0", "192.168.178.23", "WLAN (wlp2s0)", -3},
      {"enp3s0", "192.168.1.10", "Ethernet (enp3s0)", 0},
      {"enx00e04c680001", "10.0.0.5", "Ethernet (enx00e04c680001)", 5},
      {"enp3s0", "172.20.1.4", "Ethernet (enp3s0)", 10},
      {"enp3s0", "85.12.4.7", "Ethernet (enp3s0)", 40},
      {"vboxnet0", "192.168.56.1", "vboxnet0", 150},  // "vbox": virtual already, counted once
      {"wlan0", "10.0.0.9", "WLAN (wlan0)", 2},        // only "wireless" present; "wlan" twice counts once
      {"enp3s0:1", "192.168.1.11", "Ethernet (enp3s0:1)", 0},  // an alias label finds its interface
      {"bnep0", "192.168.44.1", "Bluetooth (bnep0)", 100},
      {"ib0", "10.20.0.1", "ib0", 5},  // sysfs tells no kind a phone could go by: the name decides
      // Virtual interfaces count as one unlikely word; words in their names count as usual.
      {"docker0", "172.17.0.1", "docker0", 110},
      {"br-1a2b3c4d5e6f", "172.18.0.1", "br-1a2b3c4d5e6f", 110},
      {"virbr0", "192.168.122.1", "virbr0", 100},
      {"veth12ab34c", "10.200.0.1", "veth12ab34c", 105},
      {"tun0", "10.8.0.2", "tun0", 105},
      {"tap0", "10.9.0.2", "tap0", 105},
      {"wg0", "10.13.13.2", "wg0", 105},
      {"tailscale0", "100.101.102.103", "tailscale0", 140},  // not a private range: 30 + 100 + 10
      {"ppp0", "10.64.0.1", "ppp0", 105},
      {"br0", "192.168.1.50", "br0", 100},  // a bridge may carry the LAN: last, not dropped
      {"eth9", "192.168.9.9", "eth9", 0},   // not in sysfs: unknown
      {"../../etc", "192.168.9.8", "../../etc", 0},  // never leaves the tree
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.name) + " " + r.ip);
    const auto e = entry(r.name, r.ip);
    EXPECT_EQ(shownName(e), r.shown);
    auto s = lanScore(e);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(*s, r.score);
  }
}

TEST_F(FakeSysfs, TheWifiAddressComesFirstOnALaptopWithContainersAndAVpn) {
  // System order as getifaddrs gives it on such a machine.
  std::vector<netEntry> entries = {
      {"lo", true, true, "127.0.0.1", true, linkKindOf(root.string(), "lo")},
      entry("docker0", "172.17.0.1"),
      entry("br-1a2b3c4d5e6f", "172.18.0.1"),
      entry("virbr0", "192.168.122.1"),
      entry("wlp2s0", "192.168.178.23"),
      entry("wlp2s0", "fe80::1"),
      entry("tun0", "10.8.0.2"),
      entry("tailscale0", "100.101.102.103"),
  };
  EXPECT_EQ(render(lanAddrs(entries)),
            (std::vector<std::string>{"WLAN (wlp2s0) 192.168.178.23", "virbr0 192.168.122.1", "tun0 10.8.0.2",
                                      "docker0 172.17.0.1", "br-1a2b3c4d5e6f 172.18.0.1", "tailscale0 100.101.102.103"}));
  // Wired and Wi-Fi in the same range: Wi-Fi first; wired at 192.168 before Wi-Fi at 10.x.
  EXPECT_EQ(render(lanAddrs({entry("enp3s0", "192.168.1.10"), entry("wlp2s0", "192.168.1.20")})),
            (std::vector<std::string>{"WLAN (wlp2s0) 192.168.1.20", "Ethernet (enp3s0) 192.168.1.10"}));
  EXPECT_EQ(render(lanAddrs({entry("wlan0", "10.0.0.9"), entry("enp3s0", "192.168.1.10")})),
            (std::vector<std::string>{"Ethernet (enp3s0) 192.168.1.10", "WLAN (wlan0) 10.0.0.9"}));
}

TEST_F(FakeSysfs, WithoutSysfsEveryKindIsUnknown) {
  for (const char* name : {"wlp2s0", "enp3s0", "docker0"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(linkKindOf((root / "nicht-da").string(), name), linkKind::unknown);
  }
  EXPECT_EQ(linkKindOf(root.string(), ""), linkKind::unknown);
  EXPECT_EQ(linkKindOf(root.string(), ".."), linkKind::unknown);
}

// The production path reads the real interface list and /sys; whatever they hold, every answer
// must be a reachable-looking IPv4 address of a named interface, and a kind must agree with /sys.
TEST(LanAddrs, SystemListGivesOnlyUsableIPv4) {
  for (const auto& e : systemEntries("/sys")) {
    SCOPED_TRACE(e.name);
    const std::string dir = "/sys/class/net/" + e.name.substr(0, e.name.find(':'));
    const bool wifi = std::filesystem::exists(dir + "/wireless") || std::filesystem::exists(dir + "/phy80211");
    if (wifi) { EXPECT_EQ(e.kind, linkKind::wireless); }
    if (!wifi && std::filesystem::exists("/sys/devices/virtual/net/" + e.name.substr(0, e.name.find(':')))) {
      EXPECT_TRUE(e.kind == linkKind::virtualLink || e.kind == linkKind::bluetooth);
    }
  }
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
