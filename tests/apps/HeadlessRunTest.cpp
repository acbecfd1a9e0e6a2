// The game's binary without a window: a script's touches reach the interface as in the window,
// and what cannot be played is refused before the game starts.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/storage/SettingsStore.h"
#include "game/profile/StoredKeys.h"
#include "tests/apps/FlightReadyProfile.h"
#include "tests/apps/GameProcess.h"
#include "tests/support/TestRuntime.h"

namespace app_tests {
namespace {

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class Headless : public testing::Test {
 protected:
  void SetUp() override { WriteFlightReadyProfile(data, testing_support::AssetsRoot()); }
  int Run(const std::string& script, std::vector<std::string> args) {
    const auto scriptFile = folder.path() / "run.input";
    std::ofstream(scriptFile) << script;
    args.insert(args.end(), {"--headless", "--scene", "1", "--data-dir", data.string(), "--assets-dir",
                             testing_support::AssetsRoot().string(), "--input-script", scriptFile.string()});
    GameProcess game(args, output);
    return game.Wait();
  }
  testing_support::TempFolder folder;
  std::filesystem::path data = folder.path() / "data";
  std::filesystem::path output = folder.path() / "output.txt";
};

TEST_F(Headless, AScriptsTouchesReachTheInterface) {
  // A new player taxis into Alderport's job station, a little throttle and a left turn off the
  // start onto the apron (the board opens at about frame 575); row 2 of the board (its centre
  // at 960, 538 on a 1920x1080 screen below the banner) is tapped.
  const std::string take =
      "10 press pageup 20\n10 press q 240\n640 touch 1 down 960 538\n644 touch 1 up 960 538\n";
  ASSERT_EQ(Run(take, {"--size", "1920x1080", "--frames", "700"}), 0) << ReadAll(output);
  auto store = engine::SettingsStore::Open(data / "settings.db");
  EXPECT_EQ(store->GetInt(game::keys::CurrentMission, -1), 1);
  EXPECT_TRUE(std::filesystem::exists(data / "CurrentMission.json"));
}

TEST_F(Headless, AScriptStepOnAnAxisTheGameDoesNotHaveIsRefusedBeforeItStarts) {
  EXPECT_EQ(Run("0 press pageup\n12 axis Vertcal 0.5\n", {"--frames", "30"}), 2);
  EXPECT_NE(ReadAll(output).find("run.input:2: no input axis is named 'Vertcal'"), std::string::npos)
      << ReadAll(output);
  EXPECT_FALSE(std::filesystem::exists(data / "CurrentMission.json"));
}

TEST_F(Headless, AScreenshotIsRefused) {
  EXPECT_EQ(Run("", {"--frames", "3", "--screenshot", (folder.path() / "a.png").string()}), 2);
  EXPECT_NE(ReadAll(output).find("--screenshot needs a window"), std::string::npos) << ReadAll(output);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "a.png"));
}

}  // namespace
}  // namespace app_tests
