// Batches of the settings store: sets that reach the file together or not at all, also when
// the process is killed in the middle of one.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "engine/storage/SettingsStore.h"
#include "tests/engine/storage/StorageTestSupport.h"

namespace engine {
namespace {

using storage_test::TempFolder;

class SettingsBatch : public ::testing::Test {
 protected:
  std::unique_ptr<SettingsStore> Open(Durability d = Durability::ProcessKill) {
    return SettingsStore::Open(folder / "settings.db", d);
  }
  TempFolder folder;
};

TEST_F(SettingsBatch, ACommittedBatchKeepsEverySetAndNestedBatchesCommitWithTheOutermost) {
  for (const Durability d : {Durability::ProcessKill, Durability::PowerLoss}) {
    {
      auto store = Open(d);
      SettingsStore::Batch outer(*store);
      store->SetInt("coins", 10);
      {
        SettingsStore::Batch inner(*store);
        store->SetInt("level", 2);
        store->Flush();  // waits for the outer batch
        inner.Commit();
      }
      store->SetString("city", "Brinmoor");
      EXPECT_EQ(store->GetInt("level"), 2);  // visible at once, as every set
      outer.Commit();
    }
    auto store = Open(d);
    EXPECT_EQ(store->GetInt("coins"), 10);
    EXPECT_EQ(store->GetInt("level"), 2);
    EXPECT_EQ(store->GetString("city"), "Brinmoor");
  }
}

TEST_F(SettingsBatch, ABatchLeftByAnExceptionTakesItsSetsBackInMemoryAndInTheFile) {
  {
    auto store = Open();
    store->SetInt("coins", 5);
    try {
      SettingsStore::Batch batch(*store);
      store->SetInt("coins", 50);
      store->SetInt("exp", 7);
      store->SetString("coins2", "x");
      throw std::runtime_error("the pay-out stopped half way");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(store->GetInt("coins"), 5);
    EXPECT_FALSE(store->HasKey("exp"));
    EXPECT_FALSE(store->HasKey("coins2"));
    store->SetInt("after", 1);  // the store goes on as usual
  }
  auto store = Open();
  EXPECT_EQ(store->GetInt("coins"), 5);
  EXPECT_FALSE(store->HasKey("exp"));
  EXPECT_EQ(store->GetInt("after"), 1);
}

TEST_F(SettingsBatch, AKillInsideABatchKeepsNoneOfItsSets) {
  {
    auto store = Open();
    store->SetInt("coins", 5);
  }
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto store = Open();
    SettingsStore::Batch batch(*store);
    store->SetInt("coins", 50);
    store->SetInt("exp", 7);
    ::_exit(0);  // as if killed: no commit, no close
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  auto store = Open();
  EXPECT_EQ(store->GetInt("coins"), 5);
  EXPECT_FALSE(store->HasKey("exp"));
}

// Checkpoints run on a thread of their own, in place of SQLite's automatic ones on the writing
// thread: the WAL must still be folded back into the file and stay bounded, even under an
// unbroken run of commits that outpaces the thread.
TEST_F(SettingsBatch, TheWalIsFoldedBackIntoTheFileAsItGrows) {
  auto store = Open();
  const std::string value(2000, 'v');
  for (int i = 0; i < 6000; ++i) store->SetString("key" + std::to_string(i % 50), value + std::to_string(i));
  // Without checkpoints these commits leave a WAL of some 50 MB.
  const auto wal = (folder / "settings.db").string() + "-wal";
  EXPECT_LT(std::filesystem::file_size(wal), 24u * 1024 * 1024);
  EXPECT_GT(std::filesystem::file_size(folder / "settings.db"), 50u * 2000);
  store.reset();
  auto again = Open();
  EXPECT_EQ(again->GetString("key49"), value + "5999");
}

}  // namespace
}  // namespace engine
