// kestrova-server as a real process: its command line, its log lines and its stop on signals.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "tests/engine/net/NetTestSupport.h"

namespace nettest {
namespace {

struct Run {
  int status = -1;
  std::string output;
};

class ServerProcess {
 public:
  explicit ServerProcess(const std::vector<std::string>& args) {
    log_ = std::filesystem::temp_directory_path() /
           ("kestrova-server-" + std::to_string(getpid()) + "-" + std::to_string(counter_++) + ".log");
    pid_ = fork();
    if (pid_ == 0) {
      int fd = open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(fd, 1);
      dup2(fd, 2);
      std::vector<char*> argv{const_cast<char*>(KESTROVA_SERVER_BINARY)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(KESTROVA_SERVER_BINARY, argv.data());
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

  void Signal(int sig) { kill(pid_, sig); }

 private:
  static inline int counter_ = 0;
  pid_t pid_ = -1;
  int status_ = -1;
  std::filesystem::path log_;
};

TEST(ServerApp, HelpAndVersion) {
  ServerProcess help({"--help"});
  EXPECT_EQ(help.Wait(10), 0);
  EXPECT_THAT(help.Output(), ::testing::HasSubstr("--max-players"));
  EXPECT_THAT(help.Output(), ::testing::HasSubstr("--port"));
  ServerProcess version({"--version"});
  EXPECT_EQ(version.Wait(10), 0);
  EXPECT_THAT(version.Output(), ::testing::MatchesRegex("kestrova-server [0-9]+\\.[0-9]+\\.[0-9]+\n"));
  ServerProcess bad({"--max-players", "0"});
  EXPECT_EQ(bad.Wait(10), 2);
  EXPECT_THAT(bad.Output(), ::testing::HasSubstr("--max-players takes"));
}

class ServerAppSignal : public ::testing::TestWithParam<int> {};

TEST_P(ServerAppSignal, ServesLogsAndStopsCleanly) {
  ServerProcess server({"--port", "0", "--bind", "127.0.0.1", "--max-players", "2"});
  uint16_t port = server.AwaitPort(10);
  ASSERT_NE(port, 0) << server.Output();
  const char* assets = std::getenv("KESTROVA_ASSETS");
  ASSERT_NE(assets, nullptr);
  ConnectionSettings settings = LoadConnectionSettings(assets);  // the game's own identity
  settings.port = port;
  TestClient a("Ann"), b("Bob"), c("Cid");
  std::vector<TestClient*> all{&a, &b, &c};
  for (TestClient* t : all) t->client.ConnectUsingSettings(settings);
  ASSERT_TRUE(PumpUntil(
      all, [&] { return a.client.IsConnected() && b.client.IsConnected() && c.rec.Count("disconnected"); },
      10));
  EXPECT_EQ(c.rec.disconnectReason, "The server is full.");  // --max-players 2
  a.client.CreateRoom("Hangar");
  ASSERT_TRUE(PumpUntil(all, [&] { return a.client.InRoom(); }));
  b.client.JoinRoom("Hangar");
  ASSERT_TRUE(PumpUntil(all, [&] { return b.client.InRoom(); }));
  b.client.Abandon();  // dropped without a goodbye, noticed after the server's timeout

  server.Signal(GetParam());
  EXPECT_EQ(server.Wait(10), 0);
  ASSERT_TRUE(PumpUntil({&a}, [&] { return a.rec.Count("disconnected") == 1; }));
  std::string out = server.Output();
  EXPECT_THAT(out, ::testing::HasSubstr("Player 'Ann' connected from 127.0.0.1"));
  EXPECT_THAT(out, ::testing::HasSubstr("Room 'Hangar' created by 'Ann'"));
  EXPECT_THAT(out, ::testing::HasSubstr("Player 'Bob' joined room 'Hangar' (2 players)"));
  EXPECT_THAT(out, ::testing::HasSubstr("Refused 127.0.0.1"));
  EXPECT_THAT(out, ::testing::HasSubstr("Stopping on a signal"));
  EXPECT_THAT(out, ::testing::HasSubstr("Room server stopped"));
}

INSTANTIATE_TEST_SUITE_P(Signals, ServerAppSignal, ::testing::Values(SIGINT, SIGTERM));

TEST(ServerApp, KilledClientIsLoggedAsDropped) {
  ServerProcess server({"--port", "0", "--bind", "127.0.0.1"});
  uint16_t port = server.AwaitPort(10);
  ASSERT_NE(port, 0);
  ConnectionSettings settings = LoadConnectionSettings(std::getenv("KESTROVA_ASSETS"));
  settings.port = port;
  TestClient a("Ann");
  a.client.ConnectUsingSettings(settings);
  ASSERT_TRUE(PumpUntil({&a}, [&] { return a.client.IsConnected(); }));
  a.client.CreateRoom("Lonely");
  ASSERT_TRUE(PumpUntil({&a}, [&] { return a.client.InRoom(); }));
  a.client.Abandon();
  // The standalone server's timeout is the default, a few seconds up to ten.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (server.Output().find("'Ann' (peer 1) disconnected") == std::string::npos &&
         std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_THAT(server.Output(), ::testing::HasSubstr("'Ann' (peer 1) disconnected"));
  EXPECT_THAT(server.Output(), ::testing::HasSubstr("Player 'Ann' left room 'Lonely' (place kept)"));
  server.Signal(SIGTERM);
  EXPECT_EQ(server.Wait(10), 0);
}

}  // namespace
}  // namespace nettest
