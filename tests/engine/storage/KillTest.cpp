// The game may be killed at any instant (crash, task manager, power button held). A child
// process writes settings and a job file in a loop and is killed at random moments, some before
// its first flush and some in the middle of a write; every time, what it reported as flushed must
// be there and nothing may be half written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <tuple>

#include "engine/runtime/Log.h"
#include "engine/storage/Files.h"
#include "engine/storage/SettingsStore.h"
#include "tests/engine/storage/StorageTestSupport.h"

namespace engine {
namespace {

using storage_test::TempFolder;

// Long enough that a torn write of the job file could not pass as valid JSON by luck.
const std::string& Padding() {
  static const std::string padding = [] {
    std::string p;
    for (int i = 0; p.size() < 48 * 1024; ++i) p += "kestrel-" + std::to_string(i) + ";";
    return p;
  }();
  return padding;
}

// The child: never returns. Reports each flushed round's number through `reportFd`.
[[noreturn]] void WriteUntilKilled(const std::filesystem::path& storeFile,
                                   const std::filesystem::path& jobFile, int reportFd) {
  try {
    auto store = SettingsStore::Open(storeFile);
    // Counts on from where the previous child was killed.
    for (int64_t i = store->GetInt("counter", 0) + 1;; ++i) {
      store->SetInt("counter", static_cast<int32_t>(i));
      store->SetString("label", "v" + std::to_string(i));
      WriteFileAtomically(jobFile, nlohmann::json{{"i", i}, {"padding", Padding()}}.dump());
      store->Flush();
      // 8 bytes is below PIPE_BUF, so the parent sees a report whole or not at all.
      if (::write(reportFd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) ::_exit(4);
    }
  } catch (...) {
    ::_exit(3);
  }
}

struct RoundResult {
  int64_t lastReported = 0;
  bool childFailed = false;
};

enum class KillAt { AtOnce, RandomFromStart, RandomAfterFirstReport };

RoundResult RunRound(const std::filesystem::path& storeFile, const std::filesystem::path& jobFile,
                     KillAt when, std::chrono::microseconds delay) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    ::close(fds[0]);
    WriteUntilKilled(storeFile, jobFile, fds[1]);
  }
  ::close(fds[1]);
  RoundResult result;
  // Reads reports as they come, so that a full pipe never holds the child still.
  const auto drain = [&](int timeoutMs) {
    pollfd p{fds[0], POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return false;
    int64_t buffer[512];
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n <= 0) return false;
    result.lastReported = buffer[n / static_cast<ssize_t>(sizeof(int64_t)) - 1];
    return true;
  };
  if (when == KillAt::RandomAfterFirstReport) {
    while (result.lastReported == 0 && drain(5000)) {
    }
  }
  if (when != KillAt::AtOnce) {
    const auto deadline = std::chrono::steady_clock::now() + delay;
    for (auto now = std::chrono::steady_clock::now(); now < deadline;
         now = std::chrono::steady_clock::now()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
      drain(static_cast<int>(left.count()));
    }
  }
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  result.childFailed = !(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  while (drain(0)) {
  }
  ::close(fds[0]);
  return result;
}

// What is on disk after a round; the next round starts from it.
struct OnDisk {
  int64_t counter = 0;  // 0: absent
  std::optional<std::string> label;
  std::optional<int64_t> job;
};

TEST(KillTest, EverythingFlushedSurvivesAKillAtAnyMoment) {
  TempFolder folder;
  const auto storeFile = folder / "settings.db";
  const auto jobFile = folder / "job.json";
  std::mt19937 rng(20260101);
  std::uniform_int_distribution<int> delayUs(0, 30000);
  int roundsWithoutFlush = 0;
  int roundsWithFlush = 0;
  OnDisk before;
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    // Every so often start from nothing, so that early kills also meet an empty folder.
    if (round % 20 == 0) {
      for (const char* suffix : {"", "-wal", "-shm"}) {
        std::filesystem::remove(storeFile.string() + suffix);
      }
      std::filesystem::remove(jobFile);
      before = OnDisk{};
    }
    const KillAt when = round % 10 == 0  ? KillAt::AtOnce
                        : round % 3 == 0 ? KillAt::RandomAfterFirstReport
                                         : KillAt::RandomFromStart;
    const RoundResult r = RunRound(storeFile, jobFile, when, std::chrono::microseconds(delayUs(rng)));
    ASSERT_FALSE(r.childFailed) << "the child stopped by itself instead of being killed";
    (r.lastReported == 0 ? roundsWithoutFlush : roundsWithFlush)++;

    LogCapture log;
    OnDisk now;
    {
      auto store = SettingsStore::Open(storeFile);
      EXPECT_EQ(log.Count(LogLevel::Error), 0u);
      EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
      now.counter = store->GetInt("counter", 0);
      EXPECT_EQ(store->HasKey("counter"), now.counter != 0);
      if (store->HasKey("label")) now.label = store->GetString("label");
    }
    if (std::filesystem::exists(jobFile)) {
      const auto job = nlohmann::json::parse(ReadWholeFile(jobFile), nullptr, false);
      ASSERT_FALSE(job.is_discarded()) << "the job file is not complete JSON";
      ASSERT_TRUE(job.contains("i") && job.contains("padding"));
      EXPECT_EQ(job["padding"].get<std::string>(), Padding());
      now.job = job["i"].get<int64_t>();
    }
    const std::string context =
        testing::PrintToString(std::make_tuple("before", before.counter, before.label, before.job, "reported",
                                               r.lastReported, "now", now.counter, now.label, now.job));

    // Every flushed round is there; only the round after the last report may have got further.
    const int64_t floor = r.lastReported > 0 ? r.lastReported : before.counter;
    EXPECT_TRUE(now.counter == floor || now.counter == floor + 1) << context;
    // Within a round the order is counter, label, job file. So the label and the job are those
    // of the counter's round or of the round before it, which is what was on disk before when
    // the counter is the first one this child wrote.
    const auto labelOf = [](int64_t i) { return std::optional<std::string>("v" + std::to_string(i)); };
    const auto jobOf = [](int64_t i) { return std::optional<int64_t>(i); };
    if (now.counter == before.counter) {
      EXPECT_EQ(now.label, before.label) << context;
      EXPECT_EQ(now.job, before.job) << context;
    } else if (now.counter == r.lastReported) {
      // The counter's round finished and reported.
      EXPECT_EQ(now.label, labelOf(now.counter)) << context;
      EXPECT_EQ(now.job, jobOf(now.counter)) << context;
    } else {
      // The counter's round was cut short: label and job may still be the previous round's.
      const bool firstOfChild = now.counter == before.counter + 1;
      const auto previousLabel = firstOfChild ? before.label : labelOf(now.counter - 1);
      const auto previousJob = firstOfChild ? before.job : jobOf(now.counter - 1);
      EXPECT_TRUE(now.label == labelOf(now.counter) || now.label == previousLabel) << context;
      EXPECT_TRUE(now.job == jobOf(now.counter) || now.job == previousJob) << context;
      // The job file is written after the label.
      if (now.job == jobOf(now.counter)) {
        EXPECT_EQ(now.label, labelOf(now.counter)) << context;
      }
    }
    before = now;
  }
  // Both kinds of kill happened: the checks above ran on kills before any flush and after.
  EXPECT_GT(roundsWithoutFlush, 0);
  EXPECT_GT(roundsWithFlush, 0);
}

}  // namespace
}  // namespace engine
