#pragma once
// What the kernel says about a network benchmark on loopback: datagrams it dropped at this
// process's UDP sockets (a receive buffer that was full), how busy one processor was (all its
// work: every process's and the kernel's packet handling), and the machine's load average.
#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace bench {

struct UdpDrops {
  uint64_t atPort = 0;  // sockets bound to the given local port (the server's)
  uint64_t others = 0;  // this process's other UDP sockets (the bots')
};

// The inodes of this process's sockets, to pick its rows out of /proc/net/udp.
inline std::set<uint64_t> OwnSocketInodes() {
  std::set<uint64_t> out;
  std::error_code ec;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    std::string link = std::filesystem::read_symlink(fd.path(), ec).string();
    if (ec || link.rfind("socket:[", 0) != 0) continue;
    out.insert(std::stoull(link.substr(8)));
  }
  return out;
}

// Drops counted so far by the kernel for this process's UDP sockets (IPv4).
inline UdpDrops ReadUdpDrops(uint16_t port) {
  UdpDrops d;
  std::set<uint64_t> own = OwnSocketInodes();
  std::ifstream in("/proc/net/udp");
  std::string line;
  std::getline(in, line);  // the heading
  while (std::getline(in, line)) {
    std::istringstream row(line);
    std::string slot, local, remote, st, queues, timer, retransmits, uid, timeout;
    uint64_t inode = 0, refs = 0, drops = 0;
    std::string pointer;
    row >> slot >> local >> remote >> st >> queues >> timer >> retransmits >> uid >> timeout >> inode >>
        refs >> pointer >> drops;
    if (!row || !own.count(inode)) continue;
    auto colon = local.find(':');
    uint16_t localPort = colon == std::string::npos
                             ? 0
                             : static_cast<uint16_t>(std::stoul(local.substr(colon + 1), nullptr, 16));
    (localPort == port ? d.atPort : d.others) += drops;
  }
  return d;
}

// One processor's jiffies: busy (everything but idle and waiting for disk) and all.
struct CoreJiffies {
  uint64_t busy = 0, total = 0;
};

inline CoreJiffies ReadCoreJiffies(int cpu) {
  std::ifstream in("/proc/stat");
  std::string line, want = "cpu" + std::to_string(cpu);
  while (std::getline(in, line)) {
    std::istringstream row(line);
    std::string name;
    row >> name;
    if (name != want) continue;
    CoreJiffies j;
    uint64_t v = 0;
    for (int field = 0; row >> v; ++field) {
      j.total += v;
      if (field != 3 && field != 4) j.busy += v;  // idle, iowait
    }
    return j;
  }
  return {};
}

// The share of the time between two readings that the processor was busy.
inline double BusyShare(const CoreJiffies& a, const CoreJiffies& b) {
  uint64_t total = b.total - a.total;
  return total ? static_cast<double>(b.busy - a.busy) / static_cast<double>(total) : 0.0;
}

// The machine's load average over the last minute.
inline double LoadAverage() {
  std::ifstream in("/proc/loadavg");
  double load = 0;
  in >> load;
  return load;
}

}  // namespace bench
