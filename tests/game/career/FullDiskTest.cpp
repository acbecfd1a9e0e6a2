// A career flight on a device whose disk is full: the store refuses every write. The player is
// told once that progress cannot be saved, and the game plays on, with no flood of errors.
#include "engine/app/Engine.h"
#include "tests/engine/storage/StorageTestSupport.h"
#include "tests/game/career/CareerFlight.h"

namespace career_tests {
namespace {

class FullDisk : public CareerFlight {
 protected:
  size_t Errors() { return t->log().Count(engine::LogLevel::Error); }
  size_t CannotSaveLines() {
    size_t n = 0;
    for (const auto& line : t->log().Texts(engine::LogLevel::Error))
      n += line.rfind("Your progress cannot be saved: ", 0) == 0 ? 1 : 0;
    return n;
  }
};

TEST_F(FullDisk, TellsThePlayerOnceAndTheCareerPlaysOn) {
  testing_support::TempFolder device;
  Boot(device.path());
  StoreMenuChoice();
  const auto wal = device.path() / "settings.db-wal";
  // Nothing may grow any more: the store's WAL is as large as it will get.
  engine::storage_test::FileSizeLimit full(std::filesystem::file_size(wal));
  engine().settings().SetInt(keys::OPEN_WORLD_ATTEMPTS, 0);  // a first write the file refuses
  Fly();

  EXPECT_EQ(engine().notice().rfind("Your progress cannot be saved: ", 0), 0u) << engine().notice();
  EXPECT_NE(engine().notice().find("settings.db"), std::string::npos) << engine().notice();
  EXPECT_EQ(CannotSaveLines(), 1u);
  // The flight started as on any device: the plane at the origin, a station with its jobs.
  ASSERT_NE(Station(), nullptr);
  EXPECT_EQ(Jobs().missionParameters.size(), 3u);
  const size_t errors = Errors();
  Frames(120);
  EXPECT_EQ(Errors(), errors);

  // A whole job, paid in memory.
  const int cash = Stored(keys::PlayerCash);
  Bank().expCap = 1 << 30;
  EnterAt(*Station());
  SetRow(0, CashJob("Caskwell", 900, 200));
  Click("JobSelection/Card/Row1");
  ASSERT_NE(DeliveryPoint(), nullptr);
  EnterAt(*DeliveryPoint());
  Click("Reward/Card/Take");
  EXPECT_EQ(Stored(keys::PlayerCash), cash + 1800);
  EXPECT_EQ(CannotSaveLines(), 1u);
  EXPECT_TRUE(engine().settings().unsaved());
}

}  // namespace
}  // namespace career_tests
