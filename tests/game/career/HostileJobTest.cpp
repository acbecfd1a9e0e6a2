// Job files the game never writes: amounts that overflow when paid, and values no job can
// have. The career recovers from an impossible job as from an unreadable file, and pays
// whatever it pays with the balances' own wrap-around arithmetic.
#include <cstdint>

#include "engine/storage/Files.h"
#include "tests/game/career/CareerFlight.h"

namespace career_tests {
namespace {

constexpr char kTo[] = "Brinmoor";

// Two's complement sums and products, as 32-bit balances wrap.
int32_t Wrap(int64_t v) {
  // Going through unsigned types keeps the low 32 bits, which are then read as a signed number:
  // 4000000000 becomes 4000000000 - 4294967296 = -294967296.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

class HostileJob : public CareerFlight {
 protected:
  // A flight on a profile whose job in progress is the given file text.
  void FlyWithJobFile(const std::string& text) {
    Boot();
    StoreMenuChoice();
    // Must come after StoreMenuChoice, which stores -1 for no job in progress. The file in turn
    // has to be in place before Fly, because the scene picks the job up as it loads.
    engine().settings().SetInt(keys::CurrentMission, 1);
    engine::WriteFileAtomically(game::SaveSystem::CurrentMissionPath(), text);
    Fly();
  }
  void ExpectRecoveredAtTheOrigin() {
    // Recovery also resets the stored mark to -1, the value a flight without a job starts with.
    EXPECT_EQ(Stored(keys::CurrentMission), -1);
    ASSERT_NE(Station(), nullptr);
    ExpectNear(Station()->transform().position(), CityNamed(kOrigin).jobStation->transform().position());
    EXPECT_EQ(DeliveryPoint(), nullptr);
    EXPECT_EQ(Jobs().missionParameters.size(), 3u);
    EXPECT_EQ(Label("Info/Destination"), "None");
    // The warning must name the file, and nothing may be logged as an error, since a refused job
    // is something the career recovers from.
    EXPECT_TRUE(t->log().Contains(engine::LogLevel::Warning, game::SaveSystem::CurrentMissionPath()));
    EXPECT_EQ(t->log().Count(engine::LogLevel::Error), 0u);
  }
};

struct FileCase {
  const char* name;
  std::string text;
};

class RefusedJobFile : public HostileJob, public testing::WithParamInterface<FileCase> {};

TEST_P(RefusedJobFile, IsRecoveredFromLikeAnUnreadableOne) {
  FlyWithJobFile(GetParam().text);
  ExpectRecoveredAtTheOrigin();
}

// The given members repeat keys already present, and the later value is the one that counts:
// "rewardCoin":-10000 replaces 10000 while the rest of the job stays valid. The fixed part ends in
// a comma, so `members` must not be empty.
std::string JobText(const std::string& members) {
  return R"({"destination":"Brinmoor","type":"Passengers","passangers":90,"cargo":0,"rewardType":"COIN",)"
         R"("rewardCoin":10000,"rewardCash":0,"rewardExp":300,)" +
         members + "}";
}

// Nearly every parsable case spoils one member of a valid job, so the refusal can be traced to
// that member. NoRewardKind is written out in full because JobText can override a key but not
// leave it out.
INSTANTIATE_TEST_SUITE_P(Career, RefusedJobFile,
                         testing::Values(FileCase{"Unreadable", "{\"destination\":"},
                                         FileCase{"NegativeCoins", JobText(R"("rewardCoin":-10000)")},
                                         FileCase{"NegativeCash", JobText(R"("rewardCash":-1)")},
                                         FileCase{"NegativeExperience", JobText(R"("rewardExp":-300)")},
                                         FileCase{"NegativePassengers", JobText(R"("passangers":-5)")},
                                         FileCase{"NegativeCargo", JobText(R"("cargo":-2147483648)")},
                                         FileCase{"UnknownType", JobText(R"("type":"Mail")")},
                                         FileCase{"UnknownReward", JobText(R"("rewardType":"GOLD")")},
                                         FileCase{"NoRewardKind",
                                                  R"({"destination":"Brinmoor","type":"Cargo","cargo":5})"},
                                         FileCase{"UnknownCity", JobText(R"("destination":"Atlantis")")},
                                         FileCase{"NoCity", JobText(R"("destination":"")")}),
                         [](const testing::TestParamInfo<FileCase>& info) { return info.param.name; });

TEST_F(HostileJob, AValidJobFileStillResumes) {
  // Repeats the value the base text already has, so this is the unspoiled job. It shows that the
  // refusals above come from the changed member and not from JobText itself.
  FlyWithJobFile(JobText(R"("cargo":0)"));
  EXPECT_EQ(Stored(keys::CurrentMission), 1);
  EXPECT_EQ(Station(), nullptr);
  EXPECT_NE(DeliveryPoint(), nullptr);
  EXPECT_EQ(Label("Info/Destination"), kTo);
}

TEST_F(HostileJob, HugeRewardsArePaidWrappingAroundLikeTheBalances) {
  constexpr int kHuge = 2000000000;
  FlyWithJobFile(JobText(R"("rewardCoin":2000000000,"rewardExp":2000000000)"));
  Bank().expCap = 1 << 30;  // no level-up in the way
  const int coins = Stored(keys::PlayerCoins), exp = Stored(keys::PlayerExp);
  EnterAt(*DeliveryPoint());
  ASSERT_TRUE(Shown("Reward"));
  // The dialog doubles the reward before showing it: 2 * 2000000000 = 4000000000, which wraps to
  // -294967296.
  EXPECT_EQ(Label("Reward/Card/rewardDoubleValue"), "-294,967,296");
  Click("Reward/Card/Take");
  // Wraps twice, first the doubled reward and then its sum with the balance. The arithmetic is
  // done in 64 bits so that the expected value does not overflow on its own.
  EXPECT_EQ(Stored(keys::PlayerCoins), Wrap(int64_t{coins} + Wrap(2 * int64_t{kHuge})));
  EXPECT_EQ(Stored(keys::PlayerExp), Wrap(int64_t{exp} + Wrap(2 * int64_t{kHuge})));
}

TEST_F(HostileJob, AHugeLevelRewardIsDoubledWrappingAround) {
  StartCareer();
  game::Mission m;
  m.pathIndex = 1;
  m.rewardCoin = 2000000000;
  m.rewardExp = 1500000000;
  Hud().SetMissionData(m);
  // SetMissionData doubles the caller's mission in place, so `m` now holds the wrapped products:
  // -294967296 coins and -1294967296 experience.
  EXPECT_EQ(m.rewardCoin, Wrap(4000000000));
  EXPECT_EQ(m.rewardExp, Wrap(3000000000));
  // The offer doubles the coins once more, starting from the wrapped amount: 2 * -294967296 =
  // -589934592, which fits in 32 bits.
  EXPECT_EQ(Hud().currencyReward, Wrap(2 * int64_t{Wrap(4000000000)}));
}

}  // namespace
}  // namespace career_tests
