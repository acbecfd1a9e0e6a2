// A settings store whose file refuses writes (a full disk): with a handler set, the game's
// values stay in memory, the refusal is told once, and everything reaches the file once
// writes get through again.
#include <gtest/gtest.h>

#include <vector>

#include "engine/storage/SettingsStore.h"
#include "tests/engine/storage/StorageTestSupport.h"

namespace engine {
namespace {

using storage_test::FileSizeLimit;
using storage_test::TempFolder;

class RefusedWrite : public ::testing::Test {
 protected:
  std::unique_ptr<SettingsStore> Open() {
    auto store = SettingsStore::Open(file);
    store->SetRefusedWriteHandler([this](const StoreError& e) { told.push_back(e.what()); });
    return store;
  }
  TempFolder folder;
  std::filesystem::path file = folder / "settings.db";
  std::vector<std::string> told;
};

TEST_F(RefusedWrite, KeepsTheValuesInMemoryTellsOnceAndWritesThemAllOnceTheFileTakesThemAgain) {
  auto store = Open();
  store->SetInt("coins", 1);
  const std::string big(512 * 1024, 'r');
  {
    FileSizeLimit limit(64 * 1024);
    store->SetString("replay", big);  // does not throw
    store->SetInt("coins", 2);
    {
      SettingsStore::Batch batch(*store);
      store->SetInt("level", 3);
      store->SetInt("exp", 4);
      batch.Commit();
    }
    store->Flush();
    EXPECT_EQ(store->GetString("replay"), big);
    EXPECT_EQ(store->GetInt("coins"), 2);
    EXPECT_EQ(store->GetInt("level"), 3);
    EXPECT_TRUE(store->unsaved());
  }
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find(file.string()), std::string::npos) << told[0];
  EXPECT_NE(told[0].find("replay"), std::string::npos) << told[0];

  store->SetInt("later", 5);  // the disk has room again
  EXPECT_FALSE(store->unsaved());
  store.reset();
  auto again = SettingsStore::Open(file);
  EXPECT_EQ(again->GetString("replay"), big);
  EXPECT_EQ(again->GetInt("coins"), 2);
  EXPECT_EQ(again->GetInt("level"), 3);
  EXPECT_EQ(again->GetInt("exp"), 4);
  EXPECT_EQ(again->GetInt("later"), 5);
}

TEST_F(RefusedWrite, ARefusalAfterWritesGotThroughAgainIsToldAgain) {
  auto store = Open();
  for (int round = 0; round < 2; ++round) {
    {
      FileSizeLimit limit(64 * 1024);
      store->SetString("replay" + std::to_string(round), std::string(512 * 1024, 'r'));
    }
    store->SetInt("small", round);
  }
  EXPECT_EQ(told.size(), 2u);
}

}  // namespace
}  // namespace engine
