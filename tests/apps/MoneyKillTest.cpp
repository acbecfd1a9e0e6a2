// The money path of the career under SIGKILL: the game's own binary, headless, takes a job,
// delivers it and takes the reward, and is killed at a random moment of that, round after
// round on one profile. After every kill the profile must hold balances that never went
// backwards and every delivered job's reward paid exactly once (or still owed, and offered).
//
// The content is the shipped one with two changes that make a job take frames instead of
// minutes: a job's flight starts on the runway (each city's flight spawn point is put at its
// take-off spawn point), Alderport's job station is moved from its apron onto the runway, 80
// units ahead of the start, and every city's delivery point stands there too. So a job is
// taken, rolled into and delivered in some 500 frames, and the plane stands still until the
// reward is taken.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include "engine/runtime/Log.h"
#include "engine/storage/SettingsStore.h"
#include "game/profile/SaveRecords.h"
#include "game/profile/StoredKeys.h"
#include "tests/apps/FlightReadyProfile.h"
#include "tests/apps/GameProcess.h"
#include "tests/support/TestRuntime.h"

namespace app_tests {
namespace {

namespace keys = game::keys;
using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 120;
constexpr int kLevelUpCoins = 50000, kLevelUpCash = 5000, kExpCap = 1000;

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteJson(const std::filesystem::path& file, const json& doc) {
  std::ofstream(file, std::ios::binary) << doc.dump(1);
}

// The shipped content, changed as the file comment says.
std::filesystem::path MakeQuickJobContent(const std::filesystem::path& folder) {
  const auto root = folder / "assets";
  std::filesystem::copy(testing_support::AssetsRoot(), root, std::filesystem::copy_options::recursive);
  const auto flight = root / "scenes/Flight.json";
  json scene = json::parse(ReadAll(flight));
  // The city anchors are top-level children of each city, placed in world units.
  const auto anchor = [](json& city, const char* name) -> json& {
    for (json& a : city["children"])
      if (a["name"] == name) return a;
    throw std::runtime_error(std::string("no anchor ") + name + " in " + city["name"].get<std::string>());
  };
  for (json& o : scene["scene"]["objects"]) {
    if (o["name"] != "Cities") continue;
    json station;
    for (json& city : o["children"]) {
      if (city["name"] != "Alderport") continue;
      // Alderport's runway runs along +z: the station straight ahead of the start, on the runway.
      const json start = anchor(city, "SpawnPosition")["position"];
      station =
          json::array({start[0], anchor(city, "JobStation")["position"][1], start[2].get<double>() + 80.0});
      anchor(city, "JobStation")["position"] = station;
    }
    for (json& city : o["children"]) {
      anchor(city, "FlightSpawnPosition")["position"] = anchor(city, "SpawnPosition")["position"];
      anchor(city, "DestinationMarker")["position"] = station;
    }
  }
  WriteJson(flight, scene);
  return root;
}

// What the profile holds after a run.
struct Profile {
  int coins = 0, cash = 0, exp = 0, level = 0;
  int currentMission = -1, unpaid = 0, deliveries = 0;
  std::optional<game::MissionParameters> job;

  // Experience as one number that only grows: a level-up turns kExpCap of it into a level.
  long long totalExp() const { return static_cast<long long>(level) * kExpCap + exp; }
};

Profile Read(const std::filesystem::path& data, engine::LogCapture& log) {
  Profile p;
  {
    auto store = engine::SettingsStore::Open(data / "settings.db");
    p.coins = store->GetInt(keys::PlayerCoins);
    p.cash = store->GetInt(keys::PlayerCash);
    p.exp = store->GetInt(keys::PlayerExp);
    p.level = store->GetInt(keys::PlayerLevel);
    p.currentMission = store->GetInt(keys::CurrentMission);
    p.unpaid = store->GetInt(keys::UnpaidReward);
    p.deliveries = store->GetInt(keys::MissionProgression(store->GetString(keys::SelectedPlane)));
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u) << "the profile needed recovering";
  if (std::filesystem::exists(data / "CurrentMission.json"))
    p.job = json::parse(ReadAll(data / "CurrentMission.json")).get<game::MissionParameters>();
  return p;
}

std::string Describe(const Profile& p) {
  std::ostringstream s;
  s << "coins " << p.coins << " cash " << p.cash << " exp " << p.exp << " level " << p.level << " job "
    << p.currentMission << " unpaid " << p.unpaid << " deliveries " << p.deliveries;
  if (p.job)
    s << " (" << p.job->rewardType << " " << p.job->rewardCoin << "/" << p.job->rewardCash << ", exp "
      << p.job->rewardExp << ")";
  return s.str();
}

enum class Start { AtTheStation, OnAJob, WithARewardOwed };

Start StartOf(const Profile& p) {
  if (p.currentMission >= 0) return Start::OnAJob;
  return p.unpaid != 0 ? Start::WithARewardOwed : Start::AtTheStation;
}

// One cycle from where the profile stands. At the station: roll into it (the board opens at
// about frame 450), take row 2 (its centre at 960, 538 on a 1920x1080 screen below the
// banner), and roll from the runway's start into the delivery point (delivered at about frame
// 970). On a job: the resumed job starts on the runway; roll into the delivery point (about
// frame 450). Then, or with a reward owed at once, the Take button of the reward dialog (its
// centre at 730, 263) at a frame of the round's choosing after that.
std::string Script(Start start, int takeAt) {
  std::string s;
  if (start == Start::AtTheStation)
    s = "10 press pageup 60\n520 touch 1 down 960 538\n524 touch 1 up 960 538\n530 press pageup 60\n";
  if (start == Start::OnAJob) s = "10 press pageup 60\n";
  s += std::to_string(takeAt) + " touch 1 down 730 263\n" + std::to_string(takeAt + 4) +
       " touch 1 up 730 263\n";
  return s;
}

// The Take frames a round draws from, each after the delivery of its start.
std::uniform_int_distribution<int> TakeFrames(Start start) {
  switch (start) {
    case Start::AtTheStation:
      return std::uniform_int_distribution<int>(1020, 1800);
    case Start::OnAJob:
      return std::uniform_int_distribution<int>(520, 1200);
    case Start::WithARewardOwed:
      break;
  }
  return std::uniform_int_distribution<int>(5, 600);
}

class MoneyPath : public testing::Test {
 protected:
  // Runs one cycle, killed after `killAfter` unless it ends first; whether it was killed.
  bool RunRound(Start start, int takeAt, std::chrono::microseconds killAfter,
                std::chrono::microseconds& took) {
    const auto script = folder.path() / "round.input";
    std::ofstream(script) << Script(start, takeAt);
    const std::vector<std::string> args = {"--headless",
                                           "--scene",
                                           "1",
                                           "--size",
                                           "1920x1080",
                                           "--frames",
                                           std::to_string(takeAt + 30),
                                           "--data-dir",
                                           data.string(),
                                           "--assets-dir",
                                           assets.string(),
                                           "--input-script",
                                           script.string()};
    const auto begin = Clock::now();
    GameProcess game(args, folder.path() / "output.txt");
    const auto deadline = begin + killAfter;
    // Polls finely, so the kill lands where it was drawn.
    while (game.Running() && Clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    // A game that ends by itself just as the kill comes is a round that was not killed.
    const int code = game.Kill();
    took = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - begin);
    EXPECT_TRUE(code == 0 || code == 128 + SIGKILL) << code << ": " << ReadAll(folder.path() / "output.txt");
    return code == 128 + SIGKILL;
  }

  testing_support::TempFolder folder;
  std::filesystem::path assets = MakeQuickJobContent(folder.path());
  std::filesystem::path data = folder.path() / "data";
};

TEST_F(MoneyPath, KillsAtRandomMomentsNeverLoseOrRepeatAPayment) {
  const unsigned seed = 20261224;
  std::mt19937 rng(seed);
  engine::LogCapture log;

  // A first whole cycle, not killed, from a flight-ready profile: the round lengths to draw from.
  WriteFlightReadyProfile(data, assets);
  std::chrono::microseconds took{};
  ASSERT_FALSE(RunRound(Start::AtTheStation, 1100, std::chrono::seconds(60), took));
  Profile before = Read(data, log);
  ASSERT_EQ(before.deliveries, 1) << Describe(before);
  ASSERT_EQ(before.unpaid, 0) << Describe(before);
  std::map<Start, std::chrono::microseconds> longest = {
      {Start::AtTheStation, took}, {Start::OnAJob, took}, {Start::WithARewardOwed, took}};

  int killed = 0, paid = 0, owed = 0, running = 0;
  // On a machine busy enough to stretch the start-up over most of a round, few kills land in
  // the shorter parts of the cycle: rounds go on, up to twice as many, until one has in each.
  const auto covered = [&] { return killed > 0 && paid > 0 && owed > 0 && running > 0; };
  int rounds = 0;
  for (; rounds < kRounds || (!covered() && rounds < 2 * kRounds); ++rounds) {
    const int round = rounds;
    const Start start = StartOf(before);
    const int takeAt = TakeFrames(start)(rng);
    const auto killAfter = std::chrono::microseconds(
        std::uniform_int_distribution<long long>(0, longest[start].count() * 11 / 10)(rng));
    SCOPED_TRACE(testing::Message() << "seed " << seed << " round " << round << " start "
                                    << static_cast<int>(start) << " take at frame " << takeAt
                                    << " kill after " << killAfter.count()
                                    << " us; before: " << Describe(before));
    const bool wasKilled = RunRound(start, takeAt, killAfter, took);
    if (!wasKilled) longest[start] = std::max(longest[start], took);
    // Killed later than the longest round seen: rounds now run longer (a busier machine), so
    // the kills widen with them and still reach the pay-out.
    if (wasKilled && killAfter >= longest[start]) longest[start] = killAfter * 5 / 4;
    killed += wasKilled ? 1 : 0;
    const Profile now = Read(data, log);
    SCOPED_TRACE("now: " + Describe(now));

    // Nothing goes backwards.
    EXPECT_GE(now.coins, before.coins);
    EXPECT_GE(now.cash, before.cash);
    EXPECT_GE(now.level, before.level);
    EXPECT_GE(now.totalExp(), before.totalExp());
    EXPECT_GE(now.deliveries, before.deliveries);
    if (now.currentMission >= 0 || now.unpaid != 0) {
      ASSERT_TRUE(now.job.has_value());
    }

    // Whether this round paid a reward, and whose: the one owed before, or the job this round
    // took (or resumed) and delivered. A delivery is counted before the job ends, so a count
    // that went up with the job still running paid nothing.
    const bool delivered = now.deliveries > before.deliveries;
    const bool paidNow = now.currentMission < 0 && now.unpaid == 0 && (before.unpaid != 0 || delivered);
    EXPECT_LE(now.deliveries - before.deliveries, 2);
    int coinPay = 0, cashPay = 0, expPay = 0;
    if (paidNow) {
      ASSERT_TRUE(now.job.has_value());
      if (before.unpaid != 0) {
        EXPECT_EQ(now.job, before.job) << "the owed job's file was replaced";
      }
      (now.job->rewardType == "COIN" ? coinPay : cashPay) =
          2 * (now.job->rewardType == "COIN" ? now.job->rewardCoin : now.job->rewardCash);
      expPay = 2 * now.job->rewardExp;
    }
    // Exactly that, with the bonus of each level gained on the way.
    const int levels = now.level - before.level;
    EXPECT_EQ(now.coins - before.coins, coinPay + levels * kLevelUpCoins);
    EXPECT_EQ(now.cash - before.cash, cashPay + levels * kLevelUpCash);
    EXPECT_EQ(now.totalExp() - before.totalExp(), expPay);

    paid += paidNow ? 1 : 0;
    owed += now.unpaid != 0 ? 1 : 0;
    running += now.currentMission >= 0 ? 1 : 0;
    before = now;
    if (HasFatalFailure()) return;
  }
  // The kills fell in every part of the cycle: on a job, between its delivery and the Take,
  // and after the pay-out.
  EXPECT_GT(killed, 0);
  EXPECT_GT(paid, 0);
  EXPECT_GT(owed, 0);
  EXPECT_GT(running, 0);
  RecordProperty("killed", killed);
  RecordProperty("paid", paid);
  RecordProperty("owed", owed);
  RecordProperty("running", running);
  std::cout << "rounds " << rounds << ", killed " << killed << ", paid " << paid << ", owed " << owed
            << ", on a job " << running << "\n";
}

}  // namespace
}  // namespace app_tests
