#pragma once
// kestrova-server (or another program) as a child process of the test, its output in a file.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace nettest {

class ServerProcess {
 public:
#ifdef KESTROVA_SERVER_BINARY
  explicit ServerProcess(const std::vector<std::string>& args)
      : ServerProcess(args, KESTROVA_SERVER_BINARY) {}
#endif
  ServerProcess(const std::vector<std::string>& args, const std::string& program) {
    log_ = std::filesystem::temp_directory_path() /
           ("kestrova-server-" + std::to_string(getpid()) + "-" + std::to_string(counter_++) + ".log");
    // Everything the child needs is made before the fork: the test's other threads may hold
    // the allocator's lock at that moment.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);  // a crashed test leaves no server behind
      int fd = open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(fd, 1);
      dup2(fd, 2);
      execv(argv[0], argv.data());
      _exit(127);
    }
  }
  ~ServerProcess() {
    if (pid_ > 0 && status_ < 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    std::filesystem::remove(log_);
  }

  std::string Output() const {
    std::ifstream in(log_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Waits (bounded) for the process to end; its exit status, or -1 on timeout.
  int Wait(double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
      int st = 0;
      if (waitpid(pid_, &st, WNOHANG) == pid_)
        return status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }

  // The port from the "listening" line, once it is written.
  uint16_t AwaitPort(double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    const std::string line = "listening on 127.0.0.1:";
    while (std::chrono::steady_clock::now() < until) {
      std::string out = Output();
      size_t at = out.find(line);
      if (at != std::string::npos && out.find(' ', at + line.size()) != std::string::npos) {
        return static_cast<uint16_t>(std::stoi(out.substr(at + line.size())));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
  }

  void Signal(int sig) {
    kill(pid_, sig);
  }

 private:
  static inline int counter_ = 0;
  pid_t pid_ = -1;
  int status_ = -1;
  std::filesystem::path log_;
};

}  // namespace nettest
