#pragma once
// A throwaway redis-server for tests: a child process on a free loopback port, in a temporary
// folder, keeping nothing on disk. It can be stopped and started again on the same port.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "tests/engine/net/ServerProcess.h"

namespace nettest {

// The redis-server program on the PATH, if there is one.
inline std::optional<std::string> FindRedisServer() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t at = 0;
  while (at <= dirs.size()) {
    size_t end = dirs.find(':', at);
    if (end == std::string::npos) end = dirs.size();
    std::filesystem::path candidate = std::filesystem::path(dirs.substr(at, end - at)) / "redis-server";
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    at = end + 1;
  }
  return std::nullopt;
}

// A TCP port on 127.0.0.1 that was free a moment ago.
inline uint16_t FreeTcpPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  socklen_t len = sizeof a;
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  close(fd);
  return ntohs(a.sin_port);
}

// True once something answers a Redis PING on the port.
inline bool AnswersPing(uint16_t port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  timeval tv{0, 200000};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  if (ok) {
    const char ping[] = "PING\r\n";
    char reply[16] = {};
    ok = write(fd, ping, sizeof ping - 1) == static_cast<ssize_t>(sizeof ping - 1) &&
         read(fd, reply, sizeof reply - 1) > 0 && std::string(reply).rfind("+PONG", 0) == 0;
  }
  close(fd);
  return ok;
}

class RedisProcess {
 public:
  explicit RedisProcess(std::string program) : program_(std::move(program)), port_(FreeTcpPort()) {
    dir_ = std::filesystem::temp_directory_path() /
           ("kestrova-redis-" + std::to_string(getpid()) + "-" + std::to_string(port_));
    std::filesystem::create_directories(dir_);
  }
  ~RedisProcess() {
    Kill();
    std::filesystem::remove_all(dir_);
  }

  // Starts it (again) and waits, bounded, until it answers.
  bool Start(double seconds = 5) {
    process_ = std::make_unique<ServerProcess>(
        std::vector<std::string>{"--port", std::to_string(port_), "--bind", "127.0.0.1", "--save", "",
                                 "--appendonly", "no", "--dir", dir_.string()},
        program_);
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
      if (AnswersPing(port_)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  // Gone at once, as when its machine fails.
  void Kill() {
    if (!process_) return;
    process_->Signal(SIGKILL);
    process_->Wait(5);
    process_.reset();
  }

  uint16_t Port() const { return port_; }
  std::string Url() const { return "redis://127.0.0.1:" + std::to_string(port_); }

 private:
  std::string program_;
  uint16_t port_;
  std::filesystem::path dir_;
  std::unique_ptr<ServerProcess> process_;
};

}  // namespace nettest
