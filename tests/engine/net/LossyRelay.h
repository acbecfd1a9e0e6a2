/*
 * Passes datagrams between two loopback sockets, one facing the client and one facing the server,
 * on a thread of its own. Each arrival is either dropped at random or queued with a random delay
 * and sent on when due. The client connects to Port() in place of the server's port, and the relay
 * learns where to send replies from the client's own datagrams. The counters and the stop flag are
 * atomic because other threads use them while the relay runs.
 */
#pragma once
// A UDP relay on loopback between one client and the server that loses and delays datagrams:
// what a poor mobile link does to the game's traffic. Seeded, so a run can be repeated.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <queue>
#include <random>
#include <thread>
#include <vector>

namespace nettest {

class LossyRelay {
 public:
  LossyRelay(uint16_t serverPort, double loss, double maxJitterSeconds, unsigned seed)
      : loss_(loss), jitter_(maxJitterSeconds), rng_(seed) {
    front_ = Bind();
    back_ = Bind();
    server_ = Loopback(serverPort);
    // Started last, since Run uses both sockets and the server's address from its first round.
    thread_ = std::thread([this] { Run(); });
  }
  ~LossyRelay() {
    stop_ = true;
    // The thread must have ended before the sockets are closed, as it polls and sends on them. It
    // sees the flag after at most one short poll.
    thread_.join();
    close(front_);
    close(back_);
  }

  uint16_t Port() const {
    sockaddr_in a{};
    socklen_t n = sizeof(a);
    getsockname(front_, reinterpret_cast<sockaddr*>(&a), &n);
    return ntohs(a.sin_port);
  }
  uint64_t Dropped() const { return dropped_; }
  uint64_t Forwarded() const { return forwarded_; }

 private:
  using Clock = std::chrono::steady_clock;
  struct Pending {
    Clock::time_point at;
    int socket;
    sockaddr_in to;
    std::vector<uint8_t> bytes;
    // With std::greater the queue has the earliest due time on top. A datagram delayed 5 ms can so
    // overtake one that came just before it and was delayed 30 ms.
    bool operator>(const Pending& o) const { return at > o.at; }
  };

  static sockaddr_in Loopback(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
  }
  static int Bind() {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    // Port 0 lets the system pick a free port, which Port() reads back from the socket.
    sockaddr_in a = Loopback(0);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    return fd;
  }

  void Receive(int from) {
    std::vector<uint8_t> buf(65536);
    sockaddr_in src{};
    socklen_t n = sizeof(src);
    ssize_t got = recvfrom(from, buf.data(), buf.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&src), &n);
    if (got <= 0) return;
    buf.resize(static_cast<size_t>(got));
    // The latest sender at the front is taken as the client. Until one has sent something,
    // datagrams from the server have nowhere to go and are discarded uncounted.
    if (from == front_) client_ = src, haveClient_ = true;
    if (from == back_ && !haveClient_) return;
    // The draw lies between 0 and 1, so a loss of 0.1 drops about one datagram in ten, in either
    // direction.
    if (std::uniform_real_distribution<double>(0, 1)(rng_) < loss_) {
      ++dropped_;
      return;
    }
    auto delay = std::chrono::duration<double>(std::uniform_real_distribution<double>(0, jitter_)(rng_));
    // What came in at the front leaves by the back socket to the server, and the other way round,
    // so each side sees one steady peer address.
    Pending p{Clock::now() + std::chrono::duration_cast<Clock::duration>(delay),
              from == front_ ? back_ : front_, from == front_ ? server_ : client_, std::move(buf)};
    queue_.push(std::move(p));
  }

  void Run() {
    while (!stop_) {
      pollfd fds[2] = {{front_, POLLIN, 0}, {back_, POLLIN, 0}};
      // The 1 ms limit keeps the loop turning when nothing arrives, so that queued datagrams go
      // out on time and the stop flag is noticed.
      poll(fds, 2, 1);
      if (fds[0].revents & POLLIN) Receive(front_);
      if (fds[1].revents & POLLIN) Receive(back_);
      while (!queue_.empty() && queue_.top().at <= Clock::now()) {
        // Refers to the entry inside the queue, so the pop has to come after the send.
        const Pending& p = queue_.top();
        sendto(p.socket, p.bytes.data(), p.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&p.to),
               sizeof(p.to));
        ++forwarded_;
        queue_.pop();
      }
    }
  }

  double loss_, jitter_;
  std::mt19937 rng_;
  int front_ = -1, back_ = -1;
  sockaddr_in server_{}, client_{};
  bool haveClient_ = false;
  std::priority_queue<Pending, std::vector<Pending>, std::greater<>> queue_;
  std::atomic<bool> stop_{false};
  std::atomic<uint64_t> dropped_{0}, forwarded_{0};
  std::thread thread_;
};

}  // namespace nettest
