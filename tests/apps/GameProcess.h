#pragma once
// Runs the game's binary as a child process on a data folder, to wait for or to kill.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace app_tests {

class GameProcess {
 public:
  // Starts the game with these arguments; its output goes to `output`.
  GameProcess(const std::vector<std::string>& args, const std::filesystem::path& output) {
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      const std::string out = output.string();
      if (!std::freopen(out.c_str(), "w", stdout) || !std::freopen(out.c_str(), "a", stderr)) ::_exit(126);
      std::vector<char*> argv;
      static std::string game = KESTROVA_GAME;
      argv.push_back(game.data());
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(game.c_str(), argv.data());
      ::_exit(127);
    }
  }
  ~GameProcess() {
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      Wait();
    }
  }
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  // Waits for the end; the exit code, or 128 + the signal that ended it.
  int Wait() {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0) {
    }
    reaped_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  // Whether it is still running.
  bool Running() {
    int status = 0;
    if (reaped_) return false;
    const pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      reaped_ = true;
      exit_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return !reaped_;
  }
  // How a game that Running() found ended did end, as Wait gives it.
  int ExitCode() const { return exit_; }
  // SIGKILL, as a phone's system ends an app; the exit code as Wait gives it.
  int Kill() {
    if (!Running()) return exit_;
    ::kill(pid_, SIGKILL);
    return Wait();
  }

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
  int exit_ = 0;
};

}  // namespace app_tests
